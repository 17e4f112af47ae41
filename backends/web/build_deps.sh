#!/usr/bin/env bash
# Builds SDL2, FreeType, libwebp, SDL2_ttf, SDL2_image and SDL2_mixer for WebAssembly from Debian's source
# packages into PREFIX (static libraries, headers, CMake and pkg-config files). Emscripten cannot
# download its own ports here, and the desktop front end is SDL2, so the browser runs the very
# same front end on the same libraries it has on the desktop.
#
#   backends/web/build_deps.sh WORKDIR        sources in WORKDIR/src, builds in WORKDIR/build,
#                                             the result in WORKDIR/prefix
#
# Each library is built once: a stamp naming its source version marks it done, so a second run
# costs nothing. Needs emcmake (Debian's emscripten), apt-get source (dpkg-dev) and a deb-src
# line, which it adds when the machine has none.
set -euo pipefail

work="$(mkdir -p "$1" && cd "$1" && pwd)"
jobs="${ESCAPE_JOBS:-$(nproc)}"
src="$work/src" build="$work/build" prefix="$work/prefix"
mkdir -p "$src" "$build" "$prefix"

# source package, then the name of the folder its upstream tarball unpacks to (without version)
libraries=(
  "libsdl2 SDL2"
  "freetype freetype"
  "libwebp libwebp"
  "libsdl2-ttf SDL2_ttf"
  "libsdl2-image SDL2_image"
  "libsdl2-mixer SDL2_mixer"
)

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

source_list=/etc/apt/sources.list.d/escape-room-src.sources
have_deb_src() {
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/
}
ensure_deb_src() {
  have_deb_src && return 0
  local suite
  suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  echo "adding Debian's source packages to apt ($source_list)"
  as_root tee "$source_list" >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  as_root apt-get update >/dev/null
}

# Unpacks the upstream tarball of one source package into $src; prints the folder.
fetch() {
  local package="$1" folder="$2" orig
  orig="$(ls "$src"/"${package}"_*.orig.tar.* 2>/dev/null | grep -v -e '-ft2' -e '\.asc$' | head -n1 || true)"
  if [[ -z "$orig" ]]; then
    ensure_deb_src >&2
    echo "fetching Debian's source of $package" >&2
    local log="$src/$package.fetch.log"
    (cd "$src" && apt-get source --download-only "$package" >"$log" 2>&1) || {
      as_root apt-get update >"$log" 2>&1
      (cd "$src" && apt-get source --download-only "$package" >"$log" 2>&1)
    } || { cat "$log" >&2; exit 1; }
    orig="$(ls "$src"/"${package}"_*.orig.tar.* | grep -v -e '-ft2' -e '\.asc$' | head -n1)"
  fi
  local dir
  dir="$(tar tf "$orig" | head -n1 | cut -d/ -f1)"
  [[ -d "$src/$dir" ]] || tar xf "$orig" -C "$src"
  [[ "$dir" == "$folder"* ]] || { echo "unexpected folder $dir in $orig" >&2; exit 1; }
  echo "$src/$dir"
}

configure_and_install() { # name, source folder, cmake options...
  local name="$1" dir="$2"; shift 2
  rm -rf "${build:?}/$name" # from nothing each time: a half-built tree is no start
  emcmake cmake -S "$dir" -B "$build/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$build/$name.configure.log" 2>&1 ||
    { tail -n 40 "$build/$name.configure.log" >&2; exit 1; }
  cmake --build "$build/$name" -j "$jobs" >"$build/$name.build.log" 2>&1 ||
    { tail -n 40 "$build/$name.build.log" >&2; exit 1; }
  cmake --install "$build/$name" >"$build/$name.install.log" 2>&1 ||
    { tail -n 40 "$build/$name.install.log" >&2; exit 1; }
}

options_for() {
  case "$1" in
    SDL2) echo -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF ;;
    freetype) echo -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
      -DFT_DISABLE_BROTLI=ON ;;
    libwebp) echo -DWEBP_ENABLE_SIMD=OFF -DWEBP_USE_THREAD=OFF -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
      -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
      -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF ;;
    SDL2_ttf) echo -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF ;;
    SDL2_image) echo -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
      -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF \
      -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
      -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=ON \
      -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF ;;
    SDL2_mixer) echo -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
      -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
      -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF ;;
  esac
}

for entry in "${libraries[@]}"; do
  read -r package folder <<<"$entry"
  dir="$(fetch "$package" "$folder")"
  # The stamp names the source and the options, so a change of either builds again.
  stamp="$prefix/.built-$(basename "$dir")-$(options_for "$folder" | md5sum | cut -c1-8)"
  [[ -f "$stamp" ]] && continue
  echo "building $(basename "$dir") for WebAssembly"
  # shellcheck disable=SC2046 # the options are words
  configure_and_install "$folder" "$dir" $(options_for "$folder")
  touch "$stamp"
done
