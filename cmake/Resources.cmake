# Lays out <build>/Resources: the outside tools under the names the program uses, and its pictures.
file(MAKE_DIRECTORY "${QUAVERO_RESOURCES_DIR}")

set(_quavero_resource_outputs "")
# quavero_resource_tool(name program [path]): the tool at path, or else the program found on the PATH.
function(quavero_resource_tool name program)
  set(path "${ARGN}")
  if(NOT path)
    find_program(_tool_${name} ${program})
    if(NOT _tool_${name})
      message(WARNING "${program} not found: ${name} will be missing from the Resources folder")
      return()
    endif()
    set(path "${_tool_${name}}")
  endif()
  set(out "${QUAVERO_RESOURCES_DIR}/${name}")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${path}" "${out}"
    DEPENDS "${path}" VERBATIM)
  set(_quavero_resource_outputs ${_quavero_resource_outputs} "${out}" PARENT_SCOPE)
endfunction()

# The transcoder: the program's own ffmpeg build where the set-up scripts made one (scripts/build-transcoder.sh
# passes its path), else Debian's ffmpeg.
set(QUAVERO_TRANSCODER "" CACHE FILEPATH
  "ffmpeg build to install as Resources/coreaudiohelper (empty: Debian's ffmpeg)")
if(QUAVERO_TRANSCODER AND EXISTS "${QUAVERO_TRANSCODER}")
  message(STATUS "coreaudiohelper: the program's own ffmpeg build ${QUAVERO_TRANSCODER}")
  quavero_resource_tool(coreaudiohelper ffmpeg "${QUAVERO_TRANSCODER}")
else()
  if(QUAVERO_TRANSCODER)
    message(WARNING "QUAVERO_TRANSCODER ${QUAVERO_TRANSCODER} does not exist")
  endif()
  message(STATUS "coreaudiohelper: Debian's ffmpeg (no own build given; scripts/build-transcoder.sh makes one)")
  quavero_resource_tool(coreaudiohelper ffmpeg)
endif()
quavero_resource_tool(metaflac metaflac)
quavero_resource_tool(mplayer mplayer)

file(GLOB _pictures CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/resources/pictures/*.png"
  "${CMAKE_SOURCE_DIR}/resources/pictures/*.svg"
  "${CMAKE_SOURCE_DIR}/resources/pictures/*.pdf"
  "${CMAKE_SOURCE_DIR}/resources/*.desktop")
foreach(p ${_pictures})
  get_filename_component(n "${p}" NAME)
  set(out "${QUAVERO_RESOURCES_DIR}/${n}")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${p}" "${out}"
    DEPENDS "${p}" VERBATIM)
  list(APPEND _quavero_resource_outputs "${out}")
endforeach()

add_custom_target(quavero_resources ALL DEPENDS ${_quavero_resource_outputs})
