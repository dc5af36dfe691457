# Runs after flarnom_tests is built: writes the names of its GoogleTest suites
# to SUITES_FILE as a CMake list, from which ctest adds one test per suite.
# Usage: cmake -D TEST_EXECUTABLE=<program> -D SUITES_FILE=<file> -P list_test_suites.cmake
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
endif()
# A suite's line starts in the first column and its name ends in "." (a note
# such as "# TypeParam = int" may follow); its cases follow, indented. The
# text is matched whole, as a case's parameter may print ";" or "[".
string(REGEX MATCHALL "\n[^ \n#][^ \n]*\\." found "\n${listing}")
set(suites)
foreach(match IN LISTS found)
  string(REGEX REPLACE "^\n(.*)\\.$" "\\1" suite "${match}")
  list(APPEND suites "${suite}")
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suites:\n${listing}")
endif()
file(WRITE "${SUITES_FILE}.new" "set(FLARNOM_TEST_SUITES [==[${suites}]==])\n")
file(RENAME "${SUITES_FILE}.new" "${SUITES_FILE}")
