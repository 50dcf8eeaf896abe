# Installation and the Debian package: the two programs, and for the window
# its desktop entry and icons; the licence as Debian keeps it; the players' guide.
# Everything else the programs need (pictures, character lists, texts) is built into them.
include(GNUInstallDirs)

install(TARGETS typekiln-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The players' guide, in traditional and simplified Chinese, with its pictures.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/guide/"
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/guide)
if(TYPEKILN_GUI)
  install(TARGETS typekiln RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/linux/typekiln.desktop"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The icon theme's sizes, transparent around the seal (tools/make_icon.py).
  foreach(size 16 24 32 48 64 128 256)
    if(size EQUAL 64)
      set(picture "${PROJECT_SOURCE_DIR}/resources/icon.png")
    else()
      set(picture "${PROJECT_SOURCE_DIR}/resources/icons/typekiln-${size}.png")
    endif()
    install(FILES "${picture}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME typekiln.png)
  endforeach()
endif()

# /usr/share/doc/typekiln/copyright in Debian's machine-readable form: the
# project's own licence, word for word from LICENSE, and the notices of what
# is compiled into the programs.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license_text)
# The licence's text alone: its title and copyright line are said above.
string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" license_text "${license_text}")
string(REGEX REPLACE "\n+$" "" license_text "${license_text}")
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " TYPEKILN_LICENSE_PARAGRAPHS " ${license_text}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/linux/copyright.in"
               "${CMAKE_BINARY_DIR}/packaging/copyright" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/copyright"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/typekiln)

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
# package's dependencies as dpkg-shlibdeps finds them, added to those below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A Chinese face: without one the window's labels and the picker are empty
# boxes and there is nothing to draw the game's font with. Qt's translations
# give its own dialogs' buttons in Chinese.
set(TYPEKILN_CJK_FACE_PACKAGES "fonts-arphic-ukai | fonts-noto-cjk | fonts-wqy-zenhei")
if(TYPEKILN_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${TYPEKILN_CJK_FACE_PACKAGES}, qt6-translations-l10n")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${TYPEKILN_CJK_FACE_PACKAGES}")
endif()
# The Ming face beside the Kai one, for a second choice with the same coverage.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming")
set(CPACK_STRIP_FILES ON)
include(CPack)
