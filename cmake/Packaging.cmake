# Installation and the Debian package: the two programs, and for the window
# its desktop entry and icon; the players' guide. Everything else the programs need (pictures,
# character lists, texts) is built into them.
include(GNUInstallDirs)

install(TARGETS typekiln-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The players' guide, in traditional and simplified Chinese, with its pictures.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/guide/"
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/guide)
if(TYPEKILN_GUI)
  install(TARGETS typekiln RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/linux/typekiln.desktop"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES "${PROJECT_SOURCE_DIR}/resources/icon.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
          RENAME typekiln.png)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME typekiln)
set(CPACK_PACKAGE_VENDOR "Typekiln")
set(CPACK_PACKAGE_CONTACT "Typekiln developers <typekiln@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Replaces a game's traditional-Chinese bitmap font with an installed typeface")
set(CPACK_PACKAGE_INSTALL_DIRECTORY typekiln)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the programs link (Qt, FreeType, fontconfig, zlib, libdeflate) become the
# package's dependencies as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces that the program offers first when nothing else is installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-ukai, fonts-arphic-uming")
set(CPACK_STRIP_FILES ON)
include(CPack)
