# How the test programs become CTest tests: the real-time tests (real programs,
# shells, pseudo-terminals and wires against the wall clock) carry the label
# "realtime", so `ctest -LE realtime` runs the quick rest alone; and the prepared
# root that the running-terminal tests copy is made once per test run.

# The prepared root's template: `pxterm --prepare` for the tests' client size, made
# by the test prepare_test_root before any test that requires the fixture.
set(PXTERM_PREPARED_ROOT ${CMAKE_BINARY_DIR}/tests/prepared-root)
add_test(NAME prepare_test_root COMMAND ${CMAKE_COMMAND}
  -D PROGRAM=$<TARGET_FILE:pxterm> -D DATA=${CMAKE_SOURCE_DIR}/data -D ROOT=${PXTERM_PREPARED_ROOT}
  -P ${CMAKE_CURRENT_LIST_DIR}/PrepareTestRoot.cmake)
set_tests_properties(prepare_test_root PROPERTIES FIXTURES_SETUP prepared_root)

# pxterm_discover_tests(target [REAL_TIME gtest-filter] [PREPARED_ROOT])
# Discovers target's tests; those matching the filter are labelled realtime.
# PREPARED_ROOT: the tests copy the template made once per run (PreparedRoot.h).
function(pxterm_discover_tests target)
  cmake_parse_arguments(arg "PREPARED_ROOT" "REAL_TIME" "" ${ARGN})
  set(properties)  # those of every test of target
  if(arg_PREPARED_ROOT)
    set(properties FIXTURES_REQUIRED prepared_root
      ENVIRONMENT "PXTERM_PREPARED_ROOT=${PXTERM_PREPARED_ROOT}")
  endif()
  if(arg_REAL_TIME)
    gtest_discover_tests(${target} TEST_FILTER "${arg_REAL_TIME}"
      PROPERTIES LABELS realtime ${properties})
    set(arg_REAL_TIME "-${arg_REAL_TIME}")  # the rest
  endif()
  if(properties)
    gtest_discover_tests(${target} TEST_FILTER "${arg_REAL_TIME}" PROPERTIES ${properties})
  else()
    gtest_discover_tests(${target} TEST_FILTER "${arg_REAL_TIME}")
  endif()
endfunction()
