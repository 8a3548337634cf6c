# Checks that every C++ file of the tree follows the committed .clang-format. Run as a test:
#   cmake -DROOT=<repository> -DCLANG_FORMAT=<clang-format> -P CheckFormat.cmake
# A file that differs is named; `clang-format -i <file>` (or `git clang-format` on a change) puts it right.
cmake_minimum_required(VERSION 3.25)

if(NOT CLANG_FORMAT OR NOT EXISTS "${CLANG_FORMAT}")
  message(FATAL_ERROR "CheckFormat: clang-format was not found (scripts/install-deps.sh installs it)")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(_files "")
foreach(_dir src tests bench tools)
  file(GLOB_RECURSE _found "${ROOT}/${_dir}/*.cpp" "${ROOT}/${_dir}/*.h")
  list(APPEND _files ${_found})
endforeach()
list(SORT _files)

# One run over all files; each file that differs is named in the tool's report.
execute_process(COMMAND "${CLANG_FORMAT}" --style=file --dry-run --Werror ${_files}
                WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _report)
set(_bad "")
if(NOT _rc EQUAL 0)
  string(REGEX MATCHALL "[^\n]*: error: code should be clang-formatted" _lines "${_report}")
  set(_named "")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error: code should be clang-formatted$" "" _file "${_line}")
    file(RELATIVE_PATH _rel "${ROOT}" "${_file}")
    list(APPEND _named "${_rel}")
  endforeach()
  list(REMOVE_DUPLICATES _named)
  if(NOT _named)
    set(_named "(clang-format failed: ${_report})")
  endif()
  foreach(_rel IN LISTS _named)
    string(APPEND _bad "  ${_rel}\n")
  endforeach()
endif()

if(_bad)
  message(FATAL_ERROR "These files do not follow .clang-format (run clang-format -i on them):\n${_bad}")
endif()
list(LENGTH _files _count)
message(STATUS "CheckFormat: ${_count} files follow .clang-format")
