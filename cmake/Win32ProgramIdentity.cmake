# The manifest and version resource of a Windows program, from the one
# template the window and the command line share (src/app/win32/).
#
# typekiln_win32_identity(<program> <description> <rc-variable>) writes them
# for <program> (its file name without .exe) and sets <rc-variable> to the
# resource script that holds both, to compile or to #include.
function(typekiln_win32_identity program description rc_variable)
  set(templates "${PROJECT_SOURCE_DIR}/src/app/win32")
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${program}-identity")
  set(TYPEKILN_PROGRAM_NAME "${program}")
  set(TYPEKILN_PROGRAM_DESCRIPTION "${description}")
  set(TYPEKILN_MANIFEST_FILE "${folder}/${program}.manifest")
  configure_file("${templates}/typekiln.manifest.in" "${TYPEKILN_MANIFEST_FILE}" @ONLY)
  configure_file("${templates}/program_identity.rc.in" "${folder}/program_identity.rc" @ONLY)
  set_source_files_properties("${folder}/program_identity.rc" PROPERTIES
    OBJECT_DEPENDS "${TYPEKILN_MANIFEST_FILE}")
  set(${rc_variable} "${folder}/program_identity.rc" PARENT_SCOPE)
endfunction()
