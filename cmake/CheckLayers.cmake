# Checks that the folders under src/ depend downward only. Run as a test:
#   cmake -DSOURCE_DIR=<src> [-DTESTS_DIR=<tests>] -P CheckLayers.cmake
# With TESTS_DIR it also checks that the logic tests (tests/<folder>/, not tests/<folder>/ui/) include no widget
# header: they link the logic library only.
#
# The folders, lowest first. The order has three tiers:
#   1. the logic of each folder (src/<folder>/): it may include the logic of its own folder and of folders earlier
#      in this list, never a later one, and never a widget header (src/<any>/ui/);
#   2. the widgets of each folder (src/<folder>/ui/): they may include any logic header, and the widgets of their
#      own folder and of folders earlier in this list, never those of a later one;
#   3. the top folder, src/shell/ (the application object that builds and wires everything): it may include
#      anything, and nothing may include it.
# Every include is checked: "folder/…", <folder/…> (when folder is one of src/), and "../…" (resolved against the
# including file's folder, so "../../src/queue/…" from src/app/ names queue/); a ".." or "." inside a path
# ("queue/../convert/…") is resolved too. This list is the one place the order is written down; a new folder must be
# given its place here.
#
# It also checks that the platform seams (QUAVERO_SEAMS below) are handed down by constructor, never reached by a
# global accessor, and that no process is started outside ToolProcess.
cmake_minimum_required(VERSION 3.25)

set(QUAVERO_LAYERS
  platform    # the thin layer over Qt: tools, dialogs seam, notifications, system actions, special folders
  app         # shared state, texts, settings snapshots, shared types and helpers
  queue       # the queue model and its rows, the preview player
  animation   # the animation kit
  codecs      # codec pages, defaults and the codec pull-down
  settings    # the settings file, the preferences and the filter settings
  intake      # taking files into the queue: probing, CUE sheets, covers
  grid        # the cover grid's geometry and cells
  metadata    # the metadata editor, cover search, release database
  updater     # the update check and installer
  convert     # the job scheduler, the conversion run, command builders
  cdimport    # reading audio CDs, disc ids, the CD database
  merge       # joining files into one
  toolbar     # the toolbar's arrangement and drive commands
  mainwindow  # the main window's logic: count label, drops, open documents; its ui/ holds the window and menu bar
)
set(QUAVERO_TOP shell)

# The platform seams: what the program asks of the desktop, each an interface the application object makes the
# desktop's implementation of and hands down by constructor (ARCHITECTURE.md, "Seams"). None of them, nor a class
# derived from one, may be reached by a global accessor: no X::instance() or X::install(), no Installed<X> slot, no
# static that holds one however its type is written (static X, X&, X*, auto* = new X, a smart pointer of X, a
# std::function that returns X&), and no variable at namespace level that holds one, static or not (X* g_x).
set(QUAVERO_SEAMS Dialogs SystemActions UpdaterSystem CdDrive DriveCommands SettingsLoader NetworkState)
# The one place that keeps seams beyond a constructor: the settings windows are made on first use, so install()
# keeps what the main window hands it for them, with stand-ins that ask nobody and do nothing before. What it keeps
# is reached by its private SettingsWindows::dialogs() and systemActions(), which only the Preferences window, made
# on first use, may call.
set(QUAVERO_SEAM_KEEPERS settings/ui/SettingsWindows.cpp settings/ui/SettingsWindows.h)
set(QUAVERO_SEAM_KEEPER_USERS settings/ui/Prefwindow.cpp)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "CheckLayers: SOURCE_DIR must name the source folder")
endif()

set(_problems "")
macro(_problem text)
  string(APPEND _problems "  ${text}\n")
endmacro()

# The folder names directly under root.
function(_folders root out)
  file(GLOB _entries LIST_DIRECTORIES true RELATIVE "${root}" "${root}/*")
  set(_dirs "")
  foreach(_e IN LISTS _entries)
    if(IS_DIRECTORY "${root}/${_e}")
      list(APPEND _dirs "${_e}")
    endif()
  endforeach()
  set(${out} "${_dirs}" PARENT_SCOPE)
endfunction()

# The includes of the files directly in root/dir that name a folder of the source tree, as
# "file|include|resolved" entries: file relative to root, include as written, resolved as a path relative to the
# source root ("queue/QueueModel.h"). A "../" include is resolved against the file's folder (dir holds the
# folders below root that mirror the source tree: "convert/ui" for root/convert/ui), one with a ".." or "." further
# on against the source root ("queue/../convert/X.h" is "convert/X.h"); an angle-bracket include
# counts only when its first part is one of the source folders (known). An include that resolves to a place outside
# root comes as "!file: message".
function(_folder_includes root dir known out)
  file(GLOB _files RELATIVE "${root}" "${root}/${dir}/*.h" "${root}/${dir}/*.cpp")
  set(_found "")
  foreach(_file IN LISTS _files)
    file(STRINGS "${root}/${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*/[^\">]*[\">]")
    foreach(_l IN LISTS _lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">].*$" "\\1;\\2" _parts "${_l}")
      list(GET _parts 0 _bracket)
      list(GET _parts 1 _inc)
      set(_resolved "${_inc}")
      set(_base "")
      if(_inc MATCHES "^\\.\\.?/")
        set(_base "${root}/${dir}") # relative to the including file's folder
      elseif(NOT _inc MATCHES "^([A-Za-z0-9_]+)/")
        continue()
      elseif(_inc MATCHES "(^|/)\\.\\.?(/|$)")
        set(_base "${root}") # "queue/../convert/…" names what follows the "..": against the source root
      endif()
      if(_base)
        # Resolved where the files are ("../../src/queue/…" from src/app/ comes back into src/), then made relative
        # to the source root.
        cmake_path(SET _abs NORMALIZE "${_base}/${_inc}")
        string(FIND "${_abs}" "${root}/" _at)
        if(NOT _at EQUAL 0)
          list(APPEND _found "!${_file}: #include \"${_inc}\" leaves the source tree")
          continue()
        endif()
        string(LENGTH "${root}/" _root_length)
        string(SUBSTRING "${_abs}" ${_root_length} -1 _resolved)
      endif()
      string(REGEX MATCH "^[A-Za-z0-9_]+" _first "${_resolved}")
      if(_bracket STREQUAL "<" AND NOT _first IN_LIST known)
        continue() # a library's header (<QtCore/QString>, <gtest/gtest.h>)
      endif()
      if(_bracket STREQUAL "<")
        set(_written "<${_inc}>")
      else()
        set(_written "\"${_inc}\"")
      endif()
      if(NOT _resolved STREQUAL _inc)
        string(APPEND _written " (${_resolved})")
      endif()
      list(APPEND _found "${_file}|${_written}|${_resolved}")
    endforeach()
  endforeach()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

# The rank of a folder in the order (tier 1: 0.., tier 2: N.., shell: 2N); -1 when it has none.
function(_rank folder ui out)
  list(LENGTH QUAVERO_LAYERS _n)
  if(folder STREQUAL QUAVERO_TOP)
    math(EXPR _r "2 * ${_n}")
  else()
    list(FIND QUAVERO_LAYERS "${folder}" _r)
    if(_r GREATER -1 AND ui)
      math(EXPR _r "${_r} + ${_n}")
    endif()
  endif()
  set(${out} ${_r} PARENT_SCOPE)
endfunction()

# One "file|include|resolved" entry of _folder_includes as _file, _inc, _res, and _target (the folder the
# include resolves to).
macro(_unpack_pair pair)
  string(REPLACE "|" ";" _parts "${pair}")
  list(GET _parts 0 _file)
  list(GET _parts 1 _inc)
  list(GET _parts 2 _res)
  string(REGEX MATCH "^[A-Za-z0-9_]+" _target "${_res}")
endmacro()

# Checks one folder's files (dir below root); folder is its source folder and ui whether it is a widget folder.
macro(_check_dir root dir folder ui where)
  _rank("${folder}" "${ui}" _rank_from)
  _folder_includes("${root}" "${dir}" "${_known}" _pairs)
  foreach(_pair IN LISTS _pairs)
    if(_pair MATCHES "^!(.*)$")
      _problem("${where}${CMAKE_MATCH_1}")
      continue()
    endif()
    _unpack_pair("${_pair}")
    if(NOT _target IN_LIST _known)
      continue()
    endif()
    set(_target_ui FALSE)
    if(_res MATCHES "^[A-Za-z0-9_]+/ui/")
      set(_target_ui TRUE)
    endif()
    _rank("${_target}" "${_target_ui}" _rank_to)
    if(_target STREQUAL QUAVERO_TOP AND NOT "${folder}" STREQUAL QUAVERO_TOP)
      _problem("${where}${_file}: #include ${_inc}: nothing may include src/${QUAVERO_TOP}/, the top folder")
    elseif(NOT ${ui} AND _target_ui AND NOT "${folder}" STREQUAL QUAVERO_TOP)
      _problem("${where}${_file}: #include ${_inc}: logic must not include a widget header")
    elseif(_rank_to GREATER _rank_from)
      if(${ui})
        _problem("${where}${_file}: #include ${_inc}: ${folder}/ui must not include ${_target}/ui, which sits above it")
      else()
        _problem("${where}${_file}: #include ${_inc}: ${folder} must not include ${_target}, which sits above it")
      endif()
    endif()
  endforeach()
endmacro()

_folders("${SOURCE_DIR}" _known)
foreach(_folder IN LISTS _known)
  _rank("${_folder}" FALSE _r)
  if(_r EQUAL -1)
    _problem("src/${_folder}/ has no place in the layer order (cmake/CheckLayers.cmake)")
    continue()
  endif()
  _check_dir("${SOURCE_DIR}" "${_folder}" "${_folder}" FALSE "src/")
  if(IS_DIRECTORY "${SOURCE_DIR}/${_folder}/ui")
    if(_folder STREQUAL QUAVERO_TOP)
      _problem("src/${_folder}/ui/: the top folder has no widget folder of its own")
    else()
      _check_dir("${SOURCE_DIR}" "${_folder}/ui" "${_folder}" TRUE "src/")
    endif()
  endif()
endforeach()

if(DEFINED TESTS_DIR)
  get_filename_component(TESTS_DIR "${TESTS_DIR}" ABSOLUTE)
  _folders("${TESTS_DIR}" _test_folders)
  foreach(_folder IN LISTS _test_folders)
    if(_folder STREQUAL "layers")
      continue()
    endif()
    _folder_includes("${TESTS_DIR}" "${_folder}" "${_known}" _pairs)
    foreach(_pair IN LISTS _pairs)
      if(_pair MATCHES "^!")
        continue()
      endif()
      _unpack_pair("${_pair}")
      if(_target IN_LIST _known AND (_res MATCHES "^[A-Za-z0-9_]+/ui/" OR _target STREQUAL QUAVERO_TOP))
        set(_where "widget tests live in tests/${_folder}/ui/")
        _problem("tests/${_file}: #include ${_inc}: a logic test must not include a widget header (${_where})")
      endif()
    endforeach()
  endforeach()
endif()

# The seams and the classes derived from them (each name's seam in _seam_of_<name>): a stand-in derived from another
# stand-in counts too.
file(GLOB_RECURSE _sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(_seam_classes ${QUAVERO_SEAMS})
include("${CMAKE_CURRENT_LIST_DIR}/DerivedClasses.cmake")
quavero_add_derived_classes(_seam_classes "${SOURCE_DIR}" ${_sources})
foreach(_class IN LISTS _seam_classes)
  if(_class IN_LIST QUAVERO_SEAMS)
    set(_seam_of_${_class} ${_class})
  else()
    set(_seam_of_${_class} ${_seam_of_${_base_of_${_class}}})
  endif()
endforeach()

# Every place in src/ that reaches one of them by a global accessor, as "src/file:line: what: ...". A line is looked
# at with its comment, its parenthesised groups (a function's parameters, a constructor's arguments) and a group
# left open at its end taken out, so that a static function handed a seam (static bool f(Dialogs& d)) passes while
# a static that holds one passes not, whatever its type is written as (static auto* d = new WidgetDialogs,
# static std::function<Dialogs&()> f). A name qualified by the class (Dialogs::Caution) names a member, not it.
list(JOIN _seam_classes "|" _names)
set(_word "(^|[^A-Za-z0-9_])(${_names})([^A-Za-z0-9_:]|::[^A-Za-z0-9_]|$)")
set(_accessor "(^|[^A-Za-z0-9_])(${_names})::(instance|install)[ \t]*\\(")
set(_slot "Installed[ \t]*<[ \t]*(${_names})[ \t]*>")
set(_static "(^|[^A-Za-z0-9_])static[ \t]")
# A declaration at namespace level (the line starts in the first column) of a variable: a type, a name and then
# "=", ";", "{" or "[", once template arguments are taken out; a function has "(" after its name.
set(_not_a_variable "^(static|return|class|struct|enum|union|namespace|using|typedef|template|friend|public|private|protected|case|default|else|if|for|while|do|switch|delete|throw)([^A-Za-z0-9_]|$)")
set(_variable "^([A-Za-z_][A-Za-z0-9_:]*[ \t]+)*[A-Za-z_][A-Za-z0-9_:]*[ \t&*]+(const[ \t&*]+)?[A-Za-z_][A-Za-z0-9_]*[ \t]*([=;{[]|$)")
# The kept seams' own accessors: only the keepers and the windows they keep them for may call them.
set(_kept_accessor "(^|[^A-Za-z0-9_])(SettingsWindows::(dialogs|systemActions))[ \t]*\\(")
set(_seam_of_dialogs Dialogs)
set(_seam_of_systemActions SystemActions)

# The text of a line without its comment and its parenthesised groups (an open one at the end included).
function(_outside_parentheses line out)
  string(REGEX REPLACE "//.*$" "" _t "${line}")
  set(_before "")
  while(NOT _t STREQUAL _before)
    set(_before "${_t}")
    string(REGEX REPLACE "\\([^()]*\\)" "" _t "${_t}")
  endwhile()
  string(REGEX REPLACE "\\([^()]*$" "" _t "${_t}")
  set(${out} "${_t}" PARENT_SCOPE)
endfunction()

# Sets _line to the number of the line _l of _content, looked for from _from on (0 for a file's first line), and
# moves _from past it: the lines file(STRINGS) gave, in order, are numbered so.
macro(_number_line)
  string(SUBSTRING "${_content}" ${_from} -1 _rest)
  string(FIND "${_rest}" "${_l}" _at)
  math(EXPR _from "${_from} + ${_at} + 1")
  string(SUBSTRING "${_content}" 0 ${_from} _before)
  string(REGEX MATCHALL "\n" _breaks "${_before}")
  list(LENGTH _breaks _line)
  math(EXPR _line "${_line} + 1")
endmacro()

set(_seam_problems "")
foreach(_file IN LISTS _sources)
  set(_keeper FALSE)
  if(_file IN_LIST QUAVERO_SEAM_KEEPERS)
    set(_keeper TRUE)
  endif()
  file(STRINGS "${SOURCE_DIR}/${_file}" _lines REGEX "(${_names})|SettingsWindows::")
  if(NOT _lines)
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${_file}" _content)
  set(_from 0)
  foreach(_l IN LISTS _lines)
    _number_line()
    set(_first_column FALSE)
    if(_l MATCHES "^[A-Za-z_]")
      set(_first_column TRUE)
    endif()
    string(STRIP "${_l}" _l)
    if(_l MATCHES "^//" OR _keeper)
      continue() # a comment, or the keeper
    endif()
    _outside_parentheses("${_l}" _outside)
    # What the line reaches the seam by, and the class it reaches.
    set(_by "")
    if(_l MATCHES "${_accessor}")
      set(_class "${CMAKE_MATCH_2}")
      set(_by "${CMAKE_MATCH_2}::${CMAKE_MATCH_3}()")
    elseif(_l MATCHES "${_slot}")
      set(_class "${CMAKE_MATCH_1}")
      set(_by "Installed<${_class}>")
    elseif(_l MATCHES "${_kept_accessor}")
      if(NOT _file IN_LIST QUAVERO_SEAM_KEEPER_USERS)
        set(_class "${_seam_of_${CMAKE_MATCH_3}}")
        set(_by "${CMAKE_MATCH_2}()")
      endif()
    elseif(_outside MATCHES "${_word}")
      set(_class "${CMAKE_MATCH_2}")
      string(REGEX REPLACE "[ \t]*//.*$" "" _declaration "${_l}")
      string(REGEX REPLACE "[ \t]*[;{][ \t]*$" "" _declaration "${_declaration}")
      if(_outside MATCHES "${_static}")
        string(REGEX REPLACE "^.*(^|[^A-Za-z0-9_])(static[ \t])" "\\2" _by "${_declaration}")
      elseif(_first_column AND NOT _l MATCHES "${_not_a_variable}")
        # A variable at namespace level, static or not.
        set(_shape "${_declaration};")
        set(_before "")
        while(NOT _shape STREQUAL _before)
          set(_before "${_shape}")
          string(REGEX REPLACE "<[^<>]*>" "" _shape "${_shape}")
        endwhile()
        if(_shape MATCHES "${_variable}")
          set(_by "global ${_declaration}")
        endif()
      endif()
    endif()
    if(_by)
      string(APPEND _seam_problems
             "  src/${_file}:${_line}: ${_by}: the seam ${_seam_of_${_class}} is reached by a global accessor\n")
    endif()
  endforeach()
endforeach()

# ToolProcess is the one class that starts processes (argument lists only, and none outlives the program unless
# it is started detached on purpose): QProcess appears nowhere else in src/.
set(QUAVERO_PROCESS_STARTERS platform/ToolProcess.h platform/ToolProcess.cpp)
set(_process_problems "")
foreach(_file IN LISTS _sources)
  if(_file IN_LIST QUAVERO_PROCESS_STARTERS)
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${_file}" _lines REGEX "QProcess([^A-Za-z0-9_]|$)")
  if(NOT _lines)
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${_file}" _content)
  set(_from 0)
  foreach(_l IN LISTS _lines)
    _number_line()
    string(REGEX REPLACE "//.*$" "" _l "${_l}")
    string(STRIP "${_l}" _l)
    if(_l STREQUAL "")
      continue() # a comment
    endif()
    string(APPEND _process_problems "  src/${_file}:${_line}: ${_l}: only ToolProcess starts processes\n")
  endforeach()
endforeach()

if(_problems OR _seam_problems OR _process_problems)
  set(_report "")
  if(_problems)
    string(APPEND _report "Includes against the layer order:\n${_problems}")
  endif()
  if(_seam_problems)
    string(APPEND _report "Platform seams must be handed down by constructor:\n${_seam_problems}")
  endif()
  if(_process_problems)
    string(APPEND _report "Processes started outside ToolProcess (ToolProcess::start, ToolProcess::startDetached):\n"
                          "${_process_problems}")
  endif()
  message(FATAL_ERROR "${_report}")
endif()
message(STATUS "Layer order kept: ${QUAVERO_LAYERS} (logic), then their ui/, then ${QUAVERO_TOP}")
message(STATUS "Platform seams handed down by constructor: ${QUAVERO_SEAMS}")
