# Compiles files into the program as byte arrays, so that the tool carries
# its data (character lists, pictures) inside itself.
#
# typekiln_embed_resources(TARGET <lib> ENTRIES <id> <file> [<id> <file> ...])
function(typekiln_embed_resources)
  cmake_parse_arguments(ARG "" "TARGET" "ENTRIES" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded_resources.cpp")
  set(script "${PROJECT_SOURCE_DIR}/cmake/WriteResourceSource.cmake")
  set(files)
  set(pairs)
  list(LENGTH ARG_ENTRIES n)
  set(indices)
  if(n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE 0 ${last} 2)
      list(APPEND indices ${i})
    endforeach()
  endif()
  foreach(i ${indices})
    math(EXPR j "${i} + 1")
    list(GET ARG_ENTRIES ${i} id)
    list(GET ARG_ENTRIES ${j} file)
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND files "${file}")
    list(APPEND pairs "${id}=${file}")
  endforeach()
  string(REPLACE ";" "|" pairs_arg "${pairs}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} "-DOUT=${out}" "-DPAIRS=${pairs_arg}" -P "${script}"
    DEPENDS ${files} "${script}"
    COMMENT "Embedding resources"
    VERBATIM)
  add_library(${ARG_TARGET} STATIC "${out}")
  # Private: the generated file includes support/resources.h, and no layer
  # may inherit the whole source folder through it.
  target_include_directories(${ARG_TARGET} PRIVATE "${PROJECT_SOURCE_DIR}/src")
endfunction()
