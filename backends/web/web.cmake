# The browser build, configured with emcmake from tools/escape.sh web (into build-web/):
#
#   build-web/index.html, page.js, page.css    the page
#   build-web/escape-room.js, .wasm            the game, the same layers as the desktop program
#   build-web/escape-room.data(.js)            content/, the native build's generated/ and the font
#
# SDL2 and its companions come from backends/web/build_deps.sh (ESCAPE_WEB_DEPS); the assets
# from a native build's generated/ folder (ESCAPE_WEB_ASSETS), since their generators run on the
# build machine. Whatever that folder holds is packaged, so new asset kinds need no edit here.

set(ESCAPE_WEB_DEPS ${CMAKE_BINARY_DIR}/deps/prefix CACHE PATH "SDL2 and companions built for WebAssembly")
set(ESCAPE_WEB_ASSETS ${CMAKE_SOURCE_DIR}/build/generated CACHE PATH "generated/ of a native build")
set(ESCAPE_WEB_CJK_FONT /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc CACHE FILEPATH
    "Noto Sans CJK collection (Debian package fonts-noto-cjk), subset for the page")
foreach(need ${ESCAPE_WEB_DEPS}/lib/libSDL2.a ${ESCAPE_WEB_DEPS}/lib/libwebp.a ${ESCAPE_WEB_ASSETS}/countries.tsv ${ESCAPE_WEB_CJK_FONT})
  if(NOT EXISTS ${need})
    message(FATAL_ERROR "${need} is missing: build the browser version with tools/escape.sh web")
  endif()
endforeach()
# Debian's Python, which has Debian's fontTools (a python3 earlier on PATH may not).
set(ESCAPE_WEB_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with fontTools (Debian package fonttools)")
execute_process(COMMAND ${ESCAPE_WEB_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE no_fonttools
                OUTPUT_QUIET ERROR_QUIET)
if(no_fonttools)
  message(FATAL_ERROR "${ESCAPE_WEB_PYTHON} has no fontTools: run tools/escape.sh web, which installs fonttools.")
endif()

# Emscripten's JavaScript optimiser needs Debian's acorn, which a Node.js from elsewhere does not
# look for.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env --modify NODE_PATH=path_list_append:/usr/share/nodejs)

# Exceptions carry scene and rule errors, as on the desktop.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# toml++ is used as a header-only library here, as nlohmann/json is everywhere; only their headers are linked into the tree, not all
# of the machine's /usr/include.
set(web_include ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${web_include})
foreach(headers toml++ nlohmann)
  if(NOT EXISTS ${web_include}/${headers})
    file(CREATE_LINK /usr/include/${headers} ${web_include}/${headers} SYMBOLIC)
  endif()
endforeach()
add_library(web_toml INTERFACE)
target_include_directories(web_toml SYSTEM INTERFACE ${web_include})
target_compile_definitions(web_toml INTERFACE TOML_HEADER_ONLY=1 TOML_EXCEPTIONS=1)

add_library(web_sdl INTERFACE)
target_include_directories(web_sdl SYSTEM INTERFACE ${ESCAPE_WEB_DEPS}/include/SDL2)
target_link_libraries(web_sdl INTERFACE
  ${ESCAPE_WEB_DEPS}/lib/libSDL2_ttf.a ${ESCAPE_WEB_DEPS}/lib/libfreetype.a
  ${ESCAPE_WEB_DEPS}/lib/libSDL2_image.a ${ESCAPE_WEB_DEPS}/lib/libwebpdemux.a ${ESCAPE_WEB_DEPS}/lib/libwebp.a
  ${ESCAPE_WEB_DEPS}/lib/libSDL2_mixer.a
  ${ESCAPE_WEB_DEPS}/lib/libSDL2.a)

escape_library(engine engine/*.cpp)
target_link_libraries(engine PUBLIC web_toml)

escape_library(backend_headless backends/headless/*.cpp backends/posix/*.cpp)
target_link_libraries(backend_headless PUBLIC engine)

escape_library(game core/*.cpp scenes/*.cpp room/*.cpp ui/*.cpp audio/*.cpp ads/*.cpp)
target_link_libraries(game PUBLIC engine)

escape_library(demo demo/*.cpp)
target_link_libraries(demo PUBLIC engine)

escape_library(backend_sdl backends/sdl/*.cpp)
target_link_libraries(backend_sdl PUBLIC engine backend_headless web_sdl)
target_compile_definitions(backend_sdl PUBLIC ESCAPE_HAS_SDL=1)

escape_library(backend_web backends/web/*.cpp)
target_link_libraries(backend_web PUBLIC backend_sdl)
target_compile_definitions(backend_web PUBLIC ESCAPE_HAS_WEB=1 ESCAPE_WEB_FONT="/fonts/game.ttc")

file(GLOB app_srcs CONFIGURE_DEPENDS app/*.cpp)
add_executable(escape-room ${app_srcs})
target_link_libraries(escape-room PRIVATE game demo backend_web)
# main's content folders: in the browser's file system they sit at its root.
target_compile_definitions(escape-room PRIVATE ESCAPE_CONTENT_DIR="/content" ESCAPE_GENERATED_DIR="/generated")
target_link_options(escape-room PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=1 -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  # SDL's audio and main-loop code call these JavaScript helpers of Emscripten's (a file, since
  # their names start with a dollar sign that make would eat).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/backends/web/library_funcs.json)

# ---- The font: every glyph the game's texts use, from the four regional faces --------------------

file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/content/*.toml ${CMAKE_SOURCE_DIR}/content/*.rules
  ${CMAKE_SOURCE_DIR}/core/*.cpp ${CMAKE_SOURCE_DIR}/scenes/*.cpp ${CMAKE_SOURCE_DIR}/room/*.cpp
  ${CMAKE_SOURCE_DIR}/ui/*.cpp ${CMAKE_SOURCE_DIR}/audio/*.cpp ${CMAKE_SOURCE_DIR}/ads/*.cpp
  ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/backends/sdl/*.cpp ${ESCAPE_WEB_ASSETS}/*.tsv)
set(web_font ${CMAKE_BINARY_DIR}/package/fonts/game.ttc)
add_custom_command(
  OUTPUT ${web_font}
  COMMAND ${ESCAPE_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/backends/web/subset_font.py
          --font ${ESCAPE_WEB_CJK_FONT} --output ${web_font} ${text_sources}
  DEPENDS ${CMAKE_SOURCE_DIR}/backends/web/subset_font.py ${ESCAPE_WEB_CJK_FONT} ${text_sources}
  COMMENT "Subsetting Noto Sans CJK to the game's texts"
  VERBATIM)

# ---- The data package ----------------------------------------------------------------------------

# Sources of pictures, notes and test scenes stay behind; everything else under content/ and the
# generated folder is what the runtime reads.
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${ESCAPE_WEB_ASSETS}/*)
# The assets go through pack_assets.py first, which stores large PNG pictures as WebP.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/escape-room.data ${CMAKE_BINARY_DIR}/escape-room.data.js
  COMMAND ${ESCAPE_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/backends/web/pack_assets.py ${ESCAPE_WEB_ASSETS}
          ${CMAKE_BINARY_DIR}/package/generated
  COMMAND ${ESCAPE_WEB_PYTHON} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py escape-room.data
          --preload ${CMAKE_SOURCE_DIR}/content@/content ${CMAKE_BINARY_DIR}/package/generated@/generated
                    ${CMAKE_BINARY_DIR}/package/fonts@/fonts
          --exclude *.svg *.md */content/test/* --js-output=escape-room.data.js --no-node
  DEPENDS ${content_files} ${asset_files} ${web_font} ${CMAKE_SOURCE_DIR}/backends/web/pack_assets.py
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packaging the game's files for the page"
  VERBATIM)

# ---- The page ------------------------------------------------------------------------------------

set(page_files)
foreach(f index.html page.js page.css)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/backends/web/page/${f} ${CMAKE_BINARY_DIR}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/backends/web/page/${f}
    VERBATIM)
  list(APPEND page_files ${CMAKE_BINARY_DIR}/${f})
endforeach()
add_custom_target(escape_web_page ALL DEPENDS ${page_files} ${CMAKE_BINARY_DIR}/escape-room.data)
add_dependencies(escape-room escape_web_page)
