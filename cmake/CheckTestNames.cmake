# Checks the names of the tests, so that each says what it runs and stays the same from build to build. Run as a
# test:
#   cmake -DPROGRAMS=<program>|<program>… [-DFILTER=<gtest filter>] [-DCTEST=<ctest> -DCTEST_DIR=<build folder>]
#         -P CheckTestNames.cmake
# Each test program lists its tests (--gtest_list_tests, only those FILTER selects); every case of a parameterised
# suite must have a name of its own, not its index (a name generator, the fourth argument of
# INSTANTIATE_TEST_SUITE_P, or the name generator class of a typed suite), and must print readably: not as the
# bytes of its object, and without an address (a PrintTo for the case's type). With CTEST_DIR the names ctest
# shows there must be plain: letters, digits, '_', '.' and '/' only, and no name twice.
cmake_minimum_required(VERSION 3.25)

set(_bad "")
set(_count 0)
set(_names "")

# One line of a listing: its name, what it prints for its case (empty when nothing), and its position among the
# cases of its test (or the instances of its typed suite), counted from 0. A case is named by its bare index when
# its last part is that position: gtest's own names are 0, 1, 2 … in order, while a name generator may well give a
# name made of digits ("44100" for a sample rate) that is no index.
function(_check_case where name printed position)
  set(_reasons "")
  string(REGEX MATCH "/([^/]*)$" _last "${name}")
  if(_last MATCHES "^/([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL "${position}")
    list(APPEND _reasons "the case has no name, only its index (give the suite a name generator)")
  endif()
  if(printed MATCHES "[0-9]+-byte object <")
    list(APPEND _reasons "its case prints as raw bytes (give the case's type a PrintTo)")
  endif()
  if(name MATCHES "0x[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]"
     OR printed MATCHES "0x[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]")
    list(APPEND _reasons "its case prints an address (give the case's type a PrintTo without one)")
  endif()
  foreach(_reason IN LISTS _reasons)
    string(APPEND _bad "  ${where}${name}: ${_reason}\n")
  endforeach()
  set(_bad "${_bad}" PARENT_SCOPE)
endfunction()

# The position of a case among those whose names differ only in their last part (name up to its last "/"),
# counted from 0 in the order listed.
macro(_next_position name out)
  string(REGEX REPLACE "/[^/]*$" "" _group "${name}")
  string(MAKE_C_IDENTIFIER "${_group}" _group)
  if(NOT DEFINED _position_of_${_group})
    set(_position_of_${_group} 0)
  endif()
  set(${out} ${_position_of_${_group}})
  math(EXPR _position_of_${_group} "${_position_of_${_group}} + 1")
endmacro()

# Runs a command (ARGN) and sets lines to the lines of its output, with the output's brackets and semicolons out
# of the way of CMake's lists; when the command fails, says so in _bad and sets no lines.
function(_output_lines lines what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  set(_result "")
  if(_rc EQUAL 0)
    string(REPLACE "[" "<" _out "${_out}")
    string(REPLACE "]" ">" _out "${_out}")
    string(REPLACE ";" "," _out "${_out}")
    string(REPLACE "\n" ";" _result "${_out}")
  else()
    string(APPEND _bad "  ${what}: cannot list the tests (${_rc}): ${_err}\n")
    set(_bad "${_bad}" PARENT_SCOPE)
  endif()
  set(${lines} "${_result}" PARENT_SCOPE)
endfunction()

# Says in _bad when a name stands in names twice.
function(_check_unique names what)
  set(_all ${names})
  list(LENGTH _all _listed)
  list(REMOVE_DUPLICATES _all)
  list(LENGTH _all _distinct)
  if(NOT _listed EQUAL _distinct)
    string(APPEND _bad "  ${what}: ${_listed} tests but only ${_distinct} names\n")
    set(_bad "${_bad}" PARENT_SCOPE)
  endif()
endfunction()

string(REPLACE "|" ";" _programs "${PROGRAMS}")
foreach(_program IN LISTS _programs)
  get_filename_component(_where "${_program}" NAME)
  set(_args --gtest_list_tests)
  if(FILTER)
    list(APPEND _args "--gtest_filter=${FILTER}")
  endif()
  _output_lines(_lines "${_where}" "${_program}" ${_args})
  set(_suite "")
  foreach(_line IN LISTS _lines)
    # gtest's own main() says where it is from first.
    if(_line STREQUAL "" OR _line MATCHES "gtest_main\\.cc")
      continue()
    endif()
    if(_line MATCHES "^([A-Za-z0-9_/]+)\\.(  # TypeParam = (.*))?$")
      set(_suite "${CMAKE_MATCH_1}")
      set(_printed "${CMAKE_MATCH_3}")
      _next_position("${_where}:${_suite}" _position)
      _check_case("${_where}: " "${_suite}" "${_printed}" "${_position}")
    elseif(_line MATCHES "^  ([A-Za-z0-9_/]+)(  # GetParam\\(\\) = (.*))?$" AND _suite)
      set(_name "${_suite}.${CMAKE_MATCH_1}")
      set(_printed "${CMAKE_MATCH_3}")
      math(EXPR _count "${_count} + 1")
      list(APPEND _names "${_name}")
      _next_position("${_where}:${_name}" _position)
      _check_case("${_where}: " "${_name}" "${_printed}" "${_position}")
    else()
      string(APPEND _bad "  ${_where}: a line of its list that is no test name (a case printed over several "
                         "lines?): ${_line}\n")
    endif()
  endforeach()
endforeach()
_check_unique("${_names}" "the test programs")

if(CTEST_DIR)
  _output_lines(_lines "ctest -N in ${CTEST_DIR}" "${CTEST}" -N --test-dir "${CTEST_DIR}")
  set(_ctest_names "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^ *Test +#[0-9]+: (.*)$")
      set(_name "${CMAKE_MATCH_1}")
      list(APPEND _ctest_names "${_name}")
      if(NOT _name MATCHES "^[A-Za-z0-9_./]+$")
        string(APPEND _bad "  ctest: ${_name}: not a plain name (letters, digits, '_', '.' and '/')\n")
      endif()
    endif()
  endforeach()
  _check_unique("${_ctest_names}" "ctest")
endif()

if(_bad)
  message(FATAL_ERROR "Test names that do not say what they run or change from build to build:\n${_bad}")
endif()
message(STATUS "CheckTestNames: ${_count} tests listed, every parameterised case named and printed readably")
