# Runs one headless script (with -DCONTENT=DIR: --content DIR) and compares its trace with the
# expected one.
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
set(content_args)
if(CONTENT)
  set(content_args --content ${CONTENT})
endif()
execute_process(COMMAND ${EXE} --headless ${content_args} --script ${SCRIPT}
  OUTPUT_FILE ${OUT} ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "driver exited with ${rc}: ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files --ignore-eol ${OUT} ${EXPECTED} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  execute_process(COMMAND diff -u ${EXPECTED} ${OUT})
  message(FATAL_ERROR "trace differs from ${EXPECTED}")
endif()
