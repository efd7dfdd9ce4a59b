# One game of TURNS turns leaves the picture of empire EMPIRE's AI maps
# after turn DRAWN (MAPS/ai-maps-<EMPIRE>.png) for a person to look at; the
# game's turn lines, those after the picture included, are those of the same
# game without it.
cmake_minimum_required(VERSION 3.16)
file(MAKE_DIRECTORY ${MAPS})
set(picture ${MAPS}/ai-maps-${EMPIRE}.png)
file(REMOVE ${picture})
set(settings --seed 4242 --shape 1 --size 1 --races 2 --turns ${TURNS})
execute_process(COMMAND ${AUTOPLAY} ${settings} --ai-maps ${picture} --ai-maps-turn ${DRAWN}
                        --ai-maps-empire ${EMPIRE}
  OUTPUT_VARIABLE drawn ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "autoplay with the AI maps ended with ${status}:\n${errors}")
endif()
execute_process(COMMAND ${AUTOPLAY} ${settings}
  OUTPUT_VARIABLE plain ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "autoplay ended with ${status}:\n${errors}")
endif()
if(NOT drawn STREQUAL plain)
  message(FATAL_ERROR "the picture changed the turn lines:\n${drawn}\nagainst\n${plain}")
endif()
if(NOT EXISTS ${picture})
  message(FATAL_ERROR "no picture ${picture} after turn ${DRAWN}")
endif()
file(READ ${picture} signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${picture} is no PNG file")
endif()
message(STATUS "empire ${EMPIRE}'s AI maps after turn ${DRAWN}: ${picture}")
