# The same sheets encoded by the Linux build and by the Windows build (under
# Wine) must give the same bytes: one encoder, no platform library.
#   cmake -DLINUX_TOOL=... -DWINDOWS_TOOL=... -DWINE=... -DWORK=... -P compare_textures.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${result} ${errors}")
  endif()
endfunction()
run("${LINUX_TOOL}" --make-sheets sheet)
foreach(sheet "glyphs;2048;256" "noise;256;256")
  list(GET sheet 0 name)
  list(GET sheet 1 width)
  list(GET sheet 2 height)
  run("${LINUX_TOOL}" sheet-${name}.bgra ${width} ${height} linux-${name})
  # Relative names: Wine sees this folder as its current one.
  run(${WINE} "${WINDOWS_TOOL}" sheet-${name}.bgra ${width} ${height} windows-${name})
  foreach(variant 1 3 5)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
      linux-${name}.dxt${variant} windows-${name}.dxt${variant}
      WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "DXT${variant} of the ${name} sheet differs between Linux and Windows")
    endif()
    file(SIZE "${WORK}/linux-${name}.dxt${variant}" size)
    message(STATUS "${name} DXT${variant}: ${size} bytes, the same on both")
  endforeach()
endforeach()
