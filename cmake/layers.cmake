# The build's tiers and the configure-time check that the targets keep them.
#
# Each tier lists its targets; a target links only targets of its own tier or
# of a tier below it (the tiers are in order here, lowest first):
#   platform      the stand-ins (platform/): hv_os, its window side
#                 (hv_oswindow), hv_heap, the PNG writer and the rendering
#                 library
#   foundation    containers, archives, detmath (lib/); the memory pools,
#                 timers and assertions (hv_sysbase) and the preferences
#                 (hv_system) of source/system; source/util; the dictionary
#   engine        the GUI toolkit and the render context (lib/)
#   records       the records' own code that the combat engine needs as
#                 well as the model (hv_records: the ship class database,
#                 the order of battle's rules)
#   combat        the combat engine (hv_tactical, lib/tactical), whose
#                 entities hold the ship and starbase records; what it asks
#                 of the model comes through the hooks the model installs
#   model         the game model (hv_game: source/game, universe, archive,
#                 comms)
#   ai            the strategic AI (source/ai), above the model
#   presentation  sound, the screen manager and its services (hv_ui), the
#                 screens (hv_screens: source/ui/*/)
#   shell         source/main and the program
# A target of none of these tiers (the resource builder, the test support
# libraries, the tests) is not checked against them.
#
# A headless program (autoplay, the model's test suites and benchmark) links
# none of HV_VIEW_TARGETS, directly or through another target, and no SDL:
# the game plays with its view services uninstalled and opens no window.
# Every test registered from tests/source/{game,universe,archive,comms,ai}
# is a model suite (hv_test registers it); other programs register with
# hv_headless().
#
# No target links through a link group: the tiers leave no cycle to resolve.
# hv_check_layers() (run after every target is defined) stops the
# configuration with a message naming the offending path.

set(HV_TIERS platform foundation engine records combat model ai presentation shell)
set(HV_TIER_platform hv_os hv_oswindow hv_heap hv_png hv_krx)
set(HV_TIER_foundation hv_containers hv_unzip hv_crc hv_arc hv_detmath hv_sysbase hv_system hv_util hv_lexicon
    hv_lexwords)
set(HV_TIER_engine hv_render hv_gui)
set(HV_TIER_records hv_racedef hv_records)
set(HV_TIER_combat hv_tactical)
set(HV_TIER_model hv_game)
set(HV_TIER_ai hv_ai)
set(HV_TIER_presentation hv_sound hv_ui hv_screens)
set(HV_TIER_shell hv_main hvvkr)

# The screen, window, GUI, display, sound and shell targets.
set(HV_VIEW_TARGETS hv_oswindow hv_krx hv_render hv_gui hv_sound hv_ui hv_screens hv_main hvvkr)

# The folders of tests/source whose suites test the game model.
set(HV_MODEL_TEST_FOLDERS game universe archive comms ai)

# hv_headless(<target>...): the targets must link no view target.
function(hv_headless)
  set_property(GLOBAL APPEND PROPERTY HV_HEADLESS_PROGRAMS ${ARGN})
endfunction()

# Registers a test of a model folder as headless (called by hv_test).
function(_hv_headless_if_model_test name)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests/source ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX MATCH "^[^/]+" folder "${rel}")
  if(folder IN_LIST HV_MODEL_TEST_FOLDERS)
    hv_headless(${name})
  endif()
endfunction()

# The tier index of a target in out (-1: none).
function(_hv_tier_of target out)
  set(index 0)
  foreach(tier IN LISTS HV_TIERS)
    if(target IN_LIST HV_TIER_${tier})
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# The raw link items of a target: what it links itself, or for an imported
# or interface target what it hands on.
function(_hv_raw_links target out)
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  set(items)
  if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND items ${own})
    endif()
  endif()
  get_target_property(handed ${target} INTERFACE_LINK_LIBRARIES)
  if(handed)
    list(APPEND items ${handed})
  endif()
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

# The targets a target links directly, without generator expressions.
function(_hv_direct_links target out)
  _hv_raw_links(${target} items)
  set(links)
  foreach(item IN LISTS items)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(TARGET "${item}")
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        set(item ${aliased})
      endif()
      list(APPEND links ${item})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES links)
  set(${out} "${links}" PARENT_SCOPE)
endfunction()

# Every target the build defines, in every folder.
function(_hv_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _hv_all_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# Fails when program reaches a view target or SDL; the message gives the
# path.
function(_hv_check_headless program)
  set(queue ${program})
  set(seen ${program})
  string(MAKE_C_IDENTIFIER "${program}" key)
  set(path_${key} ${program})
  while(queue)
    list(POP_FRONT queue current)
    string(MAKE_C_IDENTIFIER "${current}" from)
    _hv_raw_links(${current} items)
    foreach(item IN LISTS items)
      if(item MATCHES "SDL")
        message(FATAL_ERROR "Layers: ${program} must link no SDL, but links ${path_${from}} -> ${item}")
      endif()
    endforeach()
    _hv_direct_links(${current} links)
    foreach(link IN LISTS links)
      if(link IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${link})
      string(MAKE_C_IDENTIFIER "${link}" key)
      set(path_${key} "${path_${from}} -> ${link}")
      if(link IN_LIST HV_VIEW_TARGETS)
        message(FATAL_ERROR "Layers: ${program} must link no screen, GUI, display, sound or shell target, "
                            "but links ${path_${key}}")
      endif()
      list(APPEND queue ${link})
    endforeach()
  endwhile()
endfunction()

function(hv_check_layers)
  _hv_all_targets(${PROJECT_SOURCE_DIR} targets)

  # No link group anywhere.
  foreach(target IN LISTS targets)
    _hv_raw_links(${target} items)
    if(items MATCHES "\\$<LINK_GROUP:")
      message(FATAL_ERROR "Layers: ${target} links through a link group (${items})")
    endif()
  endforeach()

  # Every tier's targets exist and link nothing above their tier.
  foreach(tier IN LISTS HV_TIERS)
    foreach(target IN LISTS HV_TIER_${tier})
      if(NOT TARGET ${target})
        message(FATAL_ERROR "Layers: tier ${tier} names ${target}, which the build does not define")
      endif()
      _hv_tier_of(${target} own)
      _hv_direct_links(${target} links)
      foreach(link IN LISTS links)
        _hv_tier_of(${link} other)
        if(other GREATER own)
          list(GET HV_TIERS ${other} other_tier)
          message(FATAL_ERROR "Layers: ${target} (${tier}) links ${link} of the tier above it (${other_tier})")
        endif()
      endforeach()
    endforeach()
  endforeach()

  # The headless programs.
  get_property(programs GLOBAL PROPERTY HV_HEADLESS_PROGRAMS)
  foreach(program IN LISTS programs)
    if(TARGET ${program})
      _hv_check_headless(${program})
    endif()
  endforeach()
endfunction()
