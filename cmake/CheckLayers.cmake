# Checks that the folders under src/ depend downward only. Run as a test:
#   cmake -DSOURCE_DIR=<src> [-DTESTS_DIR=<tests>] -P CheckLayers.cmake
# With TESTS_DIR it also checks that the logic tests (tests/<folder>/, not tests/<folder>/ui/) include no widget
# header: they link the logic library only.
#
# The logic folders, lowest first. A file in src/<folder>/ may include headers of its own folder and of folders
# earlier in this list, never of a later one, and never a widget header (src/<any>/ui/). This list is the one
# place the order is written down; a new folder must be given its place here.
cmake_minimum_required(VERSION 3.25)

set(QUAVERO_LAYERS
  platform    # the thin layer over Qt: tools, dialogs seam, notifications, system actions, special folders
  app         # shared state, texts, settings snapshots, shared types and helpers
  queue       # the queue model and its rows
  animation   # the animation kit
  codecs
  settings
  intake
  grid
  metadata
  updater
  convert
  cdimport
  merge
  mainwindow
  toolbar
)
# Widget code (src/<folder>/ui/) sits above all logic and may include any logic header. src/main.cpp, the
# application's start, may include anything.

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "CheckLayers: SOURCE_DIR must name the source folder")
endif()

set(_problems "")
macro(_problem text)
  string(APPEND _problems "  ${text}\n")
endmacro()

# The quoted includes that name a folder ("folder/..." or "folder/ui/...") of the files directly in root/folder,
# as "file>include" entries with file relative to root.
function(_folder_includes root folder out)
  file(GLOB _files RELATIVE "${root}" "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
  set(_found "")
  foreach(_file IN LISTS _files)
    file(STRINGS "${root}/${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/[^\"]*\"")
    foreach(_l IN LISTS _lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" _inc "${_l}")
      list(APPEND _found "${_file}>${_inc}")
    endforeach()
  endforeach()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

file(GLOB _entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(_folder IN LISTS _entries)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${_folder}")
    continue()
  endif()
  list(FIND QUAVERO_LAYERS "${_folder}" _rank)
  if(_rank EQUAL -1)
    _problem("src/${_folder}/ has no place in the layer order (cmake/CheckLayers.cmake)")
    continue()
  endif()

  # Logic files.
  _folder_includes("${SOURCE_DIR}" "${_folder}" _pairs)
  foreach(_pair IN LISTS _pairs)
    string(REPLACE ">" ";" _pair "${_pair}")
    list(GET _pair 0 _file)
    list(GET _pair 1 _inc)
    if(_inc MATCHES "^([A-Za-z0-9_]+)/ui/")
      _problem("src/${_file}: #include \"${_inc}\": logic must not include a widget header")
    elseif(_inc MATCHES "^([A-Za-z0-9_]+)/")
      set(_target "${CMAKE_MATCH_1}")
      list(FIND QUAVERO_LAYERS "${_target}" _target_rank)
      if(_target_rank GREATER _rank)
        _problem("src/${_file}: #include \"${_inc}\": ${_folder} must not include ${_target}, which sits above it")
      endif()
    endif()
  endforeach()
endforeach()

if(DEFINED TESTS_DIR)
  get_filename_component(TESTS_DIR "${TESTS_DIR}" ABSOLUTE)
  file(GLOB _test_entries LIST_DIRECTORIES true RELATIVE "${TESTS_DIR}" "${TESTS_DIR}/*")
  foreach(_folder IN LISTS _test_entries)
    if(NOT IS_DIRECTORY "${TESTS_DIR}/${_folder}" OR _folder STREQUAL "layers")
      continue()
    endif()
    _folder_includes("${TESTS_DIR}" "${_folder}" _pairs)
    foreach(_pair IN LISTS _pairs)
      if(_pair MATCHES "^([^>]*)>([A-Za-z0-9_]+/ui/.*)$")
        set(_where "widget tests live in tests/${_folder}/ui/")
        _problem("tests/${CMAKE_MATCH_1}: #include \"${CMAKE_MATCH_2}\": a logic test must not include a widget header (${_where})")
      endif()
    endforeach()
  endforeach()
endif()

if(_problems)
  message(FATAL_ERROR "Includes against the layer order:\n${_problems}")
endif()
message(STATUS "Layer order kept: ${QUAVERO_LAYERS}")
