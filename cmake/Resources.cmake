# Lays out <build>/Resources: the outside tools under the names the program uses, and its pictures.
file(MAKE_DIRECTORY "${QUAVERO_RESOURCES_DIR}")

set(_quavero_resource_outputs "")
function(quavero_resource_tool name program)
  find_program(_tool_${name} ${program})
  if(NOT _tool_${name})
    message(WARNING "${program} not found: ${name} will be missing from the Resources folder")
    return()
  endif()
  set(out "${QUAVERO_RESOURCES_DIR}/${name}")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${_tool_${name}}" "${out}"
    DEPENDS "${_tool_${name}}" VERBATIM)
  set(_quavero_resource_outputs ${_quavero_resource_outputs} "${out}" PARENT_SCOPE)
endfunction()

quavero_resource_tool(coreaudiohelper ffmpeg)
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
