# The media libraries (libavformat, libavcodec, libavutil) are loaded when the program first calls one of their
# functions, not at its start: with what they load in turn they are some 100 of the program's 160 shared libraries,
# and loading them took about a third of the start's CPU before the window showed. The program is linked against
# a table of entry points of its own, one for each function the three libraries export (read from them here with
# nm), each a jump through a slot; a slot first leads to src/platform/AvLibraries.cpp, which loads the libraries
# and fills every slot. Their headers are the ones the code includes as before. amd64 only; elsewhere the program
# links the libraries as usual.
#
#   quavero_av_entry_points(<target> <library paths>...)   links <target> to the entry points and the headers
function(quavero_av_entry_points target)
  set(out "${CMAKE_BINARY_DIR}/AvEntryPoints.cpp")
  set(names "")
  set(libraries "")
  set(slots "")
  set(stubs "")
  set(index 0)
  set(library 0)
  foreach(path ${ARGN})
    get_filename_component(real "${path}" REALPATH)
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${real}")
    execute_process(COMMAND nm -D --defined-only "${real}" OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "nm could not read the functions of ${real}")
    endif()
    # "<address> T <name>@@<version>": the library's own global functions.
    string(REGEX MATCHALL "[0-9a-f]+ T [A-Za-z_][A-Za-z0-9_]*" functions "${symbols}")
    foreach(line ${functions})
      string(REGEX REPLACE "^[0-9a-f]+ T " "" name "${line}")
      string(APPEND names "    \"${name}\",\n")
      string(APPEND libraries "${library},")
      string(APPEND slots "    .quad .Lquavero_av_lazy${index}\n")
      string(APPEND stubs "    .globl ${name}\n    .hidden ${name}\n    .type ${name},@function\n${name}:\n"
        "    jmp *quavero_av_slots+${index}*8(%rip)\n.Lquavero_av_lazy${index}:\n    pushq $${index}\n"
        "    jmp quavero_av_lazy\n    .size ${name},.-${name}\n")
      math(EXPR index "${index} + 1")
    endforeach()
    math(EXPR library "${library} + 1")
  endforeach()
  set(content "// Made by cmake/AvEntryPoints.cmake from the libraries' exported functions: do not edit.
extern \"C\" {
extern const unsigned quavero_av_count = ${index};
extern const char* const quavero_av_names[] = {
${names}};
// The library of each function, by its place in the list given to quavero_av_entry_points.
extern const unsigned char quavero_av_library[] = {${libraries}};
}
asm(R\"(
    .data
    .balign 8
    .globl quavero_av_slots
    .hidden quavero_av_slots
quavero_av_slots:
${slots}
    .text
${stubs}
)\");
")
  # Written only when it changed, so that a configure step compiles nothing again.
  set(old "")
  if(EXISTS "${out}")
    file(READ "${out}" old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE "${out}" "${content}")
  endif()
  target_sources(${target} PRIVATE "${out}")
endfunction()
