# escape-prove on a broken copy of the room's data must fail, saying why.
#   -DPROVE=escape-prove -DLOCKS=escape-room-locks -DPYTHON=python3 -DSOURCE=tree -DOUT=DIR
#   -DBREAK=lock_row|pickup_hotspot
# The copy holds the rules and the room model (and, for a broken model, the view table the build
# makes from it, so that the scene is built from the broken model too).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY ${SOURCE}/content/room1 DESTINATION ${OUT})
file(COPY ${SOURCE}/content/room1.rules DESTINATION ${OUT})
if(BREAK STREQUAL "lock_row")
  # The desk's dial box loses its solution.
  file(READ ${OUT}/room1.rules text)
  string(REGEX REPLACE "\nlock Braskbox1Answer [^\n]*" "" broken "${text}")
  set(expected "Braskbox1Answer")
  set(exit_codes 1 2)
elseif(BREAK STREQUAL "pickup_hotspot")
  # The brass key in the desk drawer cannot be taken.
  file(READ ${OUT}/room1/stages.toml text)
  string(REGEX REPLACE "\n  { key = \"Key\", do = \"Item1get2brask\"[^\n]*" "" broken "${text}")
  set(expected "cannot be reached")
  set(exit_codes 1)
endif()
if(broken STREQUAL text)
  message(FATAL_ERROR "${BREAK}: the copy did not change; the fixture no longer fits the data")
endif()
if(BREAK STREQUAL "lock_row")
  file(WRITE ${OUT}/room1.rules "${broken}")
else()
  file(WRITE ${OUT}/room1/stages.toml "${broken}")
endif()
# The view table is made again only for a model that lost a hotspot: without the lock's row the
# table's tools refuse the copy, and the scene stays the build's.
if(BREAK STREQUAL "pickup_hotspot")
  execute_process(COMMAND ${LOCKS} ${OUT}/room1.rules ${OUT}/room1_locks.toml)
  execute_process(COMMAND ${PYTHON} ${SOURCE}/tools/art.py table ${OUT}/room1_locks.toml ${OUT}/room1_views.toml
    --model ${OUT}/room1 RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tools/art.py table: ${err}")
  endif()
endif()
execute_process(COMMAND ${PROVE} --content ${OUT} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(WRITE ${OUT}/proof.txt "${out}${err}")
if(NOT rc IN_LIST exit_codes)
  message(FATAL_ERROR "${BREAK}: escape-prove exited with ${rc}, not ${exit_codes}:\n${out}${err}")
endif()
string(FIND "${out}${err}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${BREAK}: escape-prove does not say '${expected}':\n${out}${err}")
endif()
message(STATUS "${BREAK}: escape-prove fails as it should (exit ${rc})")
