# The room's proof: escape-prove on the room exits 0 with its summary line, and the walkthroughs it
# writes replay in the headless driver to their endings.
#   -DPROVE=escape-prove -DGAME=escape-room -DOUT=DIR
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${PROVE} --walkthroughs ${OUT} OUTPUT_FILE ${OUT}/proof.txt ERROR_VARIABLE err
  RESULT_VARIABLE rc)
file(STRINGS ${OUT}/proof.txt lines)
list(GET lines -1 summary)
message(STATUS "${summary}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "escape-prove exited with ${rc} (${OUT}/proof.txt): ${err}")
endif()
if(NOT summary MATCHES "^proof: [0-9]+ states, [0-9]+ moves, endings 1 and 2 reachable, 0 dead ends, 155/155 stages, 34/34 item views, [0-9]+/[0-9]+ rule rows$")
  message(FATAL_ERROR "unexpected summary: ${summary}")
endif()
foreach(ending 1 2)
  execute_process(COMMAND ${GAME} --headless --script ${OUT}/ending${ending}.script
    OUTPUT_FILE ${OUT}/ending${ending}.trace ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the walkthrough to ending ${ending} stopped (${rc}): ${err}")
  endif()
  file(STRINGS ${OUT}/ending${ending}.trace loads REGEX "^load ")
  if(NOT "load ending${ending}" IN_LIST loads)
    message(FATAL_ERROR "the walkthrough to ending ${ending} does not reach it: ${loads}")
  endif()
endforeach()
