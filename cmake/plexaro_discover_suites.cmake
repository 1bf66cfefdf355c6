# Run by CTest (see PlexaroTestSuites.cmake): lists the tests of one GoogleTest program and
# writes one add_test per test suite into ${ctest_file}.
# In: exe, ctest_file, emulator, prefix, test_timeout, properties, work_dir.

set(command ${exe})
if(emulator)
  set(command ${emulator} ${exe})
endif()
execute_process(COMMAND ${command} --gtest_list_tests
  WORKING_DIRECTORY "${work_dir}" TIMEOUT 180
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  # No file is written: the next run asks again, and this one reports why nothing ran.
  message(FATAL_ERROR "Could not list the tests of ${exe} (result: ${result}):\n${output}\n${errors}")
endif()

string(REPLACE "\r" "" output "${output}")
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
    set(count_${suite} 0)
  elseif(line MATCHES "^  [A-Za-z0-9_/]" AND suite)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${exe} listed no tests:\n${output}")
endif()

set(quoted_properties)
foreach(p IN LISTS properties)
  string(APPEND quoted_properties " [==[${p}]==]")
endforeach()

set(content "# Written by plexaro_discover_suites.cmake from ${exe} --gtest_list_tests\n")
foreach(suite IN LISTS suites)
  set(name "${prefix}.${suite}")
  # Each test has test_timeout seconds under the watchdog; the suite's limit lies above the
  # sum a healthy suite needs (a few seconds a test) and above one hung test's limit.
  math(EXPR suite_timeout "${test_timeout} + 30 + 15 * ${count_${suite}}")
  # Scaled when CTest reads the file, so one listing serves every scale.
  set(launch)
  foreach(part IN LISTS command)
    string(APPEND launch " [==[${part}]==]")
  endforeach()
  string(APPEND content
    "math(EXPR _plexaro_limit \"${test_timeout} * \${_plexaro_scale}\")\n"
    "math(EXPR _plexaro_timeout \"${suite_timeout} * \${_plexaro_scale}\")\n"
    "add_test([==[${name}]==]${launch} [==[--gtest_filter=${suite}.*]==] --plexaro_test_timeout=\${_plexaro_limit})\n"
    "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT \${_plexaro_timeout} WORKING_DIRECTORY [==[${work_dir}]==]"
    " FAIL_REGULAR_EXPRESSION [==[Running 0 tests]==]${quoted_properties})\n")
endforeach()
file(WRITE "${ctest_file}" "${content}")
