# Plays a game straight through, then the same game saved after turn SAVED
# with --save and taken up again with --load: the turn lines after the save
# must be those of the straight game.
function(run_autoplay out)
  execute_process(COMMAND ${AUTOPLAY} ${ARGN}
    OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "autoplay ${ARGN} ended with ${status}:\n${errors}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

math(EXPR total "${SAVED} + ${MORE}")
set(settings --seed ${SEED} --shape 1 --size ${SIZE} --races 2 --difficulty 3)
file(MAKE_DIRECTORY ${WORK})
run_autoplay(straight ${settings} --turns ${total})
run_autoplay(before ${settings} --turns ${SAVED} --save ${WORK}/saved.sav)
run_autoplay(after --load ${WORK}/saved.sav --turns ${MORE})

string(REGEX MATCHALL "turn [0-9]+ hash [0-9A-F]+\n" straightLines "${straight}")
string(REGEX MATCHALL "turn [0-9]+ hash [0-9A-F]+\n" afterLines "${after}")
list(LENGTH afterLines count)
if(NOT count EQUAL MORE)
  message(FATAL_ERROR "expected ${MORE} turn lines after the load, got ${count}:\n${after}")
endif()
list(SUBLIST straightLines ${SAVED} ${MORE} expected)
if(NOT expected STREQUAL afterLines)
  message(FATAL_ERROR "the loaded game went another way:\n--- straight\n${expected}\n--- loaded\n${afterLines}")
endif()
message(STATUS "autoplay: saved after turn ${SAVED}, the ${MORE} turns after the load as played straight")
