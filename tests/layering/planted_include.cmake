# A copy of the build's own files with includes planted in several layers:
# each include that reaches a layer its target does not link must stop the
# compiler, and each that reaches a layer below must compile, so that a
# refusal is the guard's and not a broken copy's.
#
# cmake -DSOURCE=<project> -DWORK=<scratch folder> -DCXX=<compiler> -DC=<compiler>
#   [-DGUI=ON] -P planted_include.cmake

# from layer | included layer | refused
set(cases
  "archive|job|refused"
  "archive|support|compiles"
  "job|app/model|refused"
  "job|font/dxt|compiles"
  "font/drawing|font/dxt|refused"
  "font/drawing|font/typeface|compiles"
  "font/dxt|font/drawing|refused"
  "font/typeface|font/drawing|refused"
  "font/font_file|job|refused"
  "font/font_file|archive|compiles"
  "support|archive|refused"
  "platform|support|refused"
  "cli|app/model|refused"
  "cli|job|compiles"
  "app/model|cli|refused"
  "app/model|job|compiles")
if(GUI)
  list(APPEND cases
    "app/window|app/model|compiles"
    "app/model|app/window|refused"
    "app/window|cli|refused")
else()
  set(GUI OFF)
endif()

# An include relative to the including file would pass by every layer's
# include folder: the code names each header from src/ instead.
set(faults)
file(GLOB_RECURSE sources "${SOURCE}/src/*.h" "${SOURCE}/src/*.cpp")
foreach(source ${sources})
  file(STRINGS "${source}" relative REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
  if(relative)
    string(APPEND faults "${source} includes a header by a relative path: ${relative}\n")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/tree")
file(COPY "${SOURCE}/CMakeLists.txt" "${SOURCE}/LICENSE" "${SOURCE}/cmake" "${SOURCE}/src"
  "${SOURCE}/resources" "${SOURCE}/packaging" DESTINATION "${WORK}/tree")

# Headers and sources of their own, so that the cases do not depend on which
# headers the layers hold today.
foreach(case ${cases})
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 from)
  list(GET case 1 to)
  string(REPLACE "/" "_" to_name "${to}")
  string(REPLACE "/" "_" from_name "${from}")
  file(WRITE "${WORK}/tree/src/${to}/layering_probe.h"
    "#pragma once\ninline int LayeringProbe() { return 0; }\n")
  file(WRITE "${WORK}/tree/src/${from}/layering_probe_of_${to_name}.cpp"
    "#include \"${to}/layering_probe.h\"\nint LayeringProbeFrom_${from_name}() { return LayeringProbe(); }\n")
endforeach()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${WORK}/tree" -B "${WORK}/build" -G "Unix Makefiles"
    "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_C_COMPILER=${C}" -DCMAKE_BUILD_TYPE=Release
    -DTYPEKILN_TESTS=OFF "-DTYPEKILN_GUI=${GUI}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The copy does not configure:\n${output}")
endif()

find_program(MAKE_PROGRAM NAMES make gmake REQUIRED)
foreach(case ${cases})
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 from)
  list(GET case 1 to)
  list(GET case 2 expected)
  string(REPLACE "/" "_" to_name "${to}")
  # The object's rule lives in the Makefile of the folder that makes the target.
  set(folder src)
  set(object "${from}/layering_probe_of_${to_name}.cpp.o")
  if(from MATCHES "^app/")
    set(folder src/app)
    string(REGEX REPLACE "^app/" "" object "${object}")
  endif()
  execute_process(COMMAND "${MAKE_PROGRAM}" -C "${WORK}/build/${folder}" "${object}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "compiles" AND NOT status EQUAL 0)
    string(APPEND faults "${from} including ${to} did not compile:\n${output}\n")
  elseif(expected STREQUAL "refused")
    if(status EQUAL 0)
      string(APPEND faults "${from} including ${to} compiled: the build lets it past its layer\n")
    elseif(NOT output MATCHES "${to}/layering_probe\\.h'?(: No such file| file not found)")
      string(APPEND faults "${from} including ${to} failed for another reason:\n${output}\n")
    endif()
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
