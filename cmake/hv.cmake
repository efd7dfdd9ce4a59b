# hv_library(<name> SOURCES <files...> [DEPS <targets...>])
# A static library of one folder (or of the folders of one tier target);
# every header is included by its path from the top of the tree
# ("lib/containers/gdllist.h"). DEPS name only targets of its own tier or
# below (cmake/layers.cmake).
function(hv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# hv_test(<name> SOURCES <files...> [DEPS <targets...>])
# One GoogleTest executable per area, run by CTest in a scratch folder of its
# own so that files the code writes (crash.log and the like) stay there. A
# suite of a model folder (tests/source/game, ...) is headless: it may link
# no screen, GUI or display target (cmake/layers.cmake).
function(hv_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  _hv_headless_if_model_test(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/work/${name})
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${work})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "HV_TEST_WORK=${work};GTEST_DEATH_TEST_STYLE=threadsafe")
  # Where the suites find the committed data sources and the built install folder.
  target_compile_definitions(${name} PRIVATE
    HV_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
    HV_TEST_INSTALL_DIR="${HV_INSTALL_DIR}")
endfunction()

# hv_bench(<name> SOURCES <files...> [DEPS <targets...>])
function(hv_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
