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

# vocendo_test(<name> SOURCES ... [LIBS ...] [LABELS ...])
# A GoogleTest program outside the program folder; GUI tests run offscreen.
function(vocendo_test NAME)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${NAME} ${ARG_SOURCES})
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${VOCENDO_TEST_BIN_DIR}")
  target_link_libraries(${NAME} PRIVATE GTest::gtest GTest::gmock VocendoTestSupport ${ARG_LIBS})
  # The skin's source folder, served by the tests' stand-in for UI.data.
  # Where rendered screens go to be looked at (not committed).
  target_compile_definitions(${NAME} PRIVATE SKIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}/skin"
    SHOTS_DIR="${CMAKE_BINARY_DIR}/artefacts/screens")
  add_test(NAME ${NAME} COMMAND ${NAME})
  set_tests_properties(${NAME} PROPERTIES
    ENVIRONMENT "${VOCENDO_TEST_ENVIRONMENT}"
    TIMEOUT 300)
  if(ARG_LABELS)
    set_tests_properties(${NAME} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
