# Registers a GoogleTest program with CTest as one test per test suite ("logic.Colours",
# "windows.BlobStoreTest", ...), found by asking the program for its tests when CTest runs.
#
# One process per suite instead of one per test: under Wine every process start costs time
# (seconds where 32-bit code runs emulated), and the tests of one suite share their set-up.
# Every test still has its own limit: the program's watchdog (tests/support/test_main.cpp)
# ends it when one test runs longer than TEST_TIMEOUT seconds and names that test. The
# suite's CTest time-out is a backstop above it.
#
#   plexaro_add_test_suites(TARGET PREFIX name TEST_TIMEOUT seconds [PROPERTIES prop value ...])

set(_PLEXARO_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/plexaro_discover_suites.cmake)

function(plexaro_add_test_suites target)
  cmake_parse_arguments(ARG "" "PREFIX;TEST_TIMEOUT" "PROPERTIES" ${ARGN})
  if(NOT ARG_PREFIX OR NOT ARG_TEST_TIMEOUT)
    message(FATAL_ERROR "plexaro_add_test_suites(${target}): PREFIX and TEST_TIMEOUT are required")
  endif()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(include_file ${base}_suites_include.cmake)
  set(ctest_file ${base}_suites.cmake)
  string(REPLACE ";" "\;" props "${ARG_PROPERTIES}")
  file(GENERATE OUTPUT ${include_file} CONTENT
"# Limits grow with PLEXARO_TEST_TIME_SCALE (a whole number; the emulated i686 suite sets it).
set(_plexaro_scale 1)
if(\"\$ENV{PLEXARO_TEST_TIME_SCALE}\" MATCHES \"^[1-9][0-9]*$\")
  set(_plexaro_scale \"\$ENV{PLEXARO_TEST_TIME_SCALE}\")
endif()
set(exe \"$<TARGET_FILE:${target}>\")
set(ctest_file \"${ctest_file}\")
if(NOT EXISTS \"\${ctest_file}\" OR \"\${exe}\" IS_NEWER_THAN \"\${ctest_file}\"
   OR \"${_PLEXARO_SUITES_SCRIPT}\" IS_NEWER_THAN \"\${ctest_file}\")
  set(emulator \"${CMAKE_CROSSCOMPILING_EMULATOR}\")
  set(prefix \"${ARG_PREFIX}\")
  set(test_timeout \"${ARG_TEST_TIMEOUT}\")
  set(properties \"${props}\")
  set(work_dir \"${CMAKE_CURRENT_BINARY_DIR}\")
  include(\"${_PLEXARO_SUITES_SCRIPT}\")
endif()
include(\"\${ctest_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
