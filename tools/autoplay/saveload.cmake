# Plays a game straight through, saving it after turn SAVED with --save and
# --save-turn, then takes the saved game up again with --load, LOADS times
# (1 unless given), each load a run of its own: the turn lines after the
# save must be those of the straight game every time. The hash of a turn line covers every saved
# block, the AI's among them; the saved file must hold the AI's blocks.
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
# The straight game saves itself after turn SAVED and plays on.
run_autoplay(straight ${settings} --turns ${total} --save-turn ${SAVED} --save ${WORK}/saved.sav)
file(READ ${WORK}/saved.sav image HEX)
foreach(block AINumAgents AINumTasks AIAgent0 AISysUnt AIShpUnt SphOfIn0 SphCur0)
  string(HEX "${block}" blockHex)
  string(FIND "${image}" "${blockHex}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the saved game holds no block ${block}")
  endif()
endforeach()

if(NOT DEFINED LOADS)
  set(LOADS 1)
endif()
string(REGEX MATCHALL "turn [0-9]+ hash [0-9A-F]+\n" straightLines "${straight}")
list(SUBLIST straightLines ${SAVED} ${MORE} expected)
foreach(load RANGE 1 ${LOADS})
  run_autoplay(after --load ${WORK}/saved.sav --turns ${MORE})
  string(REGEX MATCHALL "turn [0-9]+ hash [0-9A-F]+\n" afterLines "${after}")
  list(LENGTH afterLines count)
  if(NOT count EQUAL MORE)
    message(FATAL_ERROR "expected ${MORE} turn lines after load ${load}, got ${count}:\n${after}")
  endif()
  if(NOT expected STREQUAL afterLines)
    message(FATAL_ERROR "load ${load} of the game went another way:\n--- straight\n${expected}\n--- loaded\n${afterLines}")
  endif()
endforeach()
message(STATUS "autoplay: saved after turn ${SAVED}, the ${MORE} turns after each of ${LOADS} loads as played straight")
