# Run after a test program is linked (cmake -P, NEMRO_CTEST_PER_SUITE): lists the program's
# GoogleTest suites into OUT, a file that sets _nemro_suites, which the program's CTest include
# file (written by nemro_add_test) turns into one CTest test per suite.
#   -D PROGRAM=<test program> -D OUT=<file> -D WORKDIR=<folder to run it in>
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err
                TIMEOUT 60)
if(NOT _rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${_rc}):\n${_out}\n${_err}")
endif()
string(REPLACE ";" "\\;" _out "${_out}")
string(REPLACE "\n" ";" _lines "${_out}")
set(_suites "")
foreach(_line IN LISTS _lines)
  # Suite lines start in the first column and end with a dot, optionally followed by a
  # "# TypeParam = ..." comment; test lines are indented, and gtest_main's banner has no dot.
  if(_line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
    list(APPEND _suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT _suites)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${PROGRAM} lists no test suite")
endif()
list(REMOVE_DUPLICATES _suites)
file(WRITE "${OUT}" "set(_nemro_suites \"${_suites}\")\n")
