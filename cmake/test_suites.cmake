# Run after a test program is built (cmake -P): lists its tests and writes one CTest test per test suite,
# which runs the suite's tests in one process (a process for every test spent most of the test time
# starting the sanitized programs).
#   -D PROGRAM=<test program> -D OUT=<file of add_test lines> -D TIMEOUT=<seconds> -D ENVIRONMENT=<VAR=value>
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests OUTPUT_FILE "${OUT}.list" RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}" "${OUT}.list")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed: ${rc}")
endif()
# Suite lines are not indented: "Suite." or "Prefix/Suite.", perhaps followed by a comment.
file(STRINGS "${OUT}.list" lines REGEX "^[A-Za-z_][A-Za-z0-9_/]*\\.( |$)")
set(text "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "\\..*" "" suite "${line}")
  if(suite MATCHES "^DISABLED_|/DISABLED_")
    continue()
  endif()
  string(APPEND text "add_test([=[${suite}.*]=] \"${PROGRAM}\" [=[--gtest_filter=${suite}.*]=])\n"
                     "set_tests_properties([=[${suite}.*]=] PROPERTIES TIMEOUT ${TIMEOUT} ENVIRONMENT [=[${ENVIRONMENT}]=])\n")
endforeach()
file(WRITE "${OUT}" "${text}")
file(REMOVE "${OUT}.list")
