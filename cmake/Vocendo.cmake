# Build helpers shared by every folder.

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, in name
# order, so that a new module, platform stand-in or tool needs no edit here.
function(vocendo_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# vocendo_module(<Name> SOURCES ... [LIBS ...] [OUTPUT_DIR dir])
# A module library: no "lib" prefix (the host looks for names beginning with "Mod"),
# hidden visibility, no undefined symbols, RPATH $ORIGIN, linked against Fundora.
function(vocendo_module NAME)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  add_library(${NAME} MODULE ${ARG_SOURCES})
  set_target_properties(${NAME} PROPERTIES PREFIX "" BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
  if(ARG_OUTPUT_DIR)
    set_target_properties(${NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIR}")
  else()
    # A module of the program folder: tests that run the whole program wait for it.
    set_property(GLOBAL APPEND PROPERTY VOCENDO_PROGRAM_MODULES ${NAME})
  endif()
  target_link_libraries(${NAME} PRIVATE Fundora ${ARG_LIBS})
endfunction()

set(VOCENDO_TEST_BIN_DIR "${CMAKE_BINARY_DIR}/tests")
# What every test and benchmark run by ctest finds in its environment: no display
# needed, and the build's program folder.
set(VOCENDO_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VOCENDO_BIN_DIR=${VOCENDO_BIN_DIR}")

# The instants at which the tests marked CLOCK_SWEEP run once more: a year's and
# February's last minutes, where a date range, a deadline or a window crosses into the
# next day, month and year.
set(VOCENDO_CLOCK_SWEEP "year_end|2026-12-31T23:50:00" "february_end|2027-02-28T23:50:00")

# Run at the end of each folder that adds a test with vocendo_test, when every test of
# the folder (those added by hand too) has its properties:
# - the clock sweep: each CLOCK_SWEEP test again as <name>_at_<when>, with the program's
#   clock set there (VOCENDO_TEST_CLOCK) and otherwise the test's own environment;
# - a test that skips a case (GTEST_SKIP) shows as skipped in ctest, never as passed,
#   and scripts/test fails on it.
function(vocendo_finish_tests)
  get_property(sweep DIRECTORY PROPERTY VOCENDO_CLOCK_SWEEP_TESTS)
  foreach(test IN LISTS sweep)
    get_test_property(${test} ENVIRONMENT environment)
    get_test_property(${test} TIMEOUT timeout)
    get_test_property(${test} LABELS labels)
    foreach(entry IN LISTS VOCENDO_CLOCK_SWEEP)
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 when)
      list(GET parts 1 instant)
      add_test(NAME ${test}_at_${when} COMMAND ${test})
      set_tests_properties(${test}_at_${when} PROPERTIES ENVIRONMENT "${environment};VOCENDO_TEST_CLOCK=${instant}"
        TIMEOUT ${timeout})
      if(labels)
        set_tests_properties(${test}_at_${when} PROPERTIES LABELS "${labels}")
      endif()
    endforeach()
  endforeach()
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_tests_properties(${tests} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endif()
endfunction()

# vocendo_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [CLOCK_SWEEP])
# A GoogleTest program outside the program folder; GUI tests run offscreen. CLOCK_SWEEP:
# it runs again at each instant of VOCENDO_CLOCK_SWEEP (for tests of dates and times).
function(vocendo_test NAME)
  cmake_parse_arguments(ARG "CLOCK_SWEEP" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${NAME} ${ARG_SOURCES})
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${VOCENDO_TEST_BIN_DIR}")
  target_link_libraries(${NAME} PRIVATE GTest::gtest GTest::gmock VocendoTestSupport ${ARG_LIBS})
  # The skin's source folder, served by the tests' stand-in for UI.data.
  # Where rendered screens go to be looked at (not committed).
  target_compile_definitions(${NAME} PRIVATE SKIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}/skin"
    SHOTS_DIR="${CMAKE_BINARY_DIR}/artefacts/screens")
  add_test(NAME ${NAME} COMMAND ${NAME})
  get_property(deferred DIRECTORY PROPERTY VOCENDO_TESTS_FINISHED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY VOCENDO_TESTS_FINISHED TRUE)
    cmake_language(DEFER CALL vocendo_finish_tests)
  endif()
  if(ARG_CLOCK_SWEEP)
    set_property(DIRECTORY APPEND PROPERTY VOCENDO_CLOCK_SWEEP_TESTS ${NAME})
  endif()
  set_tests_properties(${NAME} PROPERTIES
    ENVIRONMENT "${VOCENDO_TEST_ENVIRONMENT}"
    TIMEOUT 300)
  if(ARG_LABELS)
    set_tests_properties(${NAME} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
