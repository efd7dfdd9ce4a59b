# Runs autoplay twice with the same settings and once with another seed:
# the first two must print the same TURNS lines, the third must differ; the
# lines after the turns end with the peak ids, the minor races' counts and the
# monsters' moves.
function(run_autoplay out)
  execute_process(COMMAND ${AUTOPLAY} ${ARGN}
    OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "autoplay ${ARGN} ended with ${status}:\n${errors}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(settings --seed 12345 --shape 2 --size 1 --races 2 --difficulty 3 --turns ${TURNS})
run_autoplay(first ${settings})
run_autoplay(second ${settings})
run_autoplay(other --seed 54321 --shape 2 --size 1 --races 2 --difficulty 3 --turns ${TURNS})

string(REGEX MATCHALL "turn [0-9]+ hash [0-9A-F]+\n" lines "${first}")
list(LENGTH lines count)
if(NOT count EQUAL TURNS)
  message(FATAL_ERROR "expected ${TURNS} lines \"turn N hash XXXXXXXX\", got ${count}:\n${first}")
endif()
list(GET lines 0 firstLine)
list(GET lines -1 lastLine)
if(NOT firstLine MATCHES "^turn 1 hash [0-9A-F]+\n$" OR NOT lastLine MATCHES "^turn ${TURNS} hash ")
  message(FATAL_ERROR "the lines do not run from turn 1 to turn ${TURNS}:\n${first}")
endif()
if(NOT first MATCHES "\npeak ship id -?[0-9]+, task force id -?[0-9]+\n(minor [^\n]*\n)*monsters moves [0-9]+\n$")
  message(FATAL_ERROR "the lines do not end with the peak ids, the minor races and the monsters:\n${first}")
endif()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two runs with the same settings differ:\n--- first\n${first}--- second\n${second}")
endif()
if(first STREQUAL other)
  message(FATAL_ERROR "another seed printed the same lines")
endif()
message(STATUS "autoplay: ${count} turns, the same lines twice")
