# Installation and the Debian package: the two programs and their man pages,
# and for the window its desktop entry, AppStream metainfo and icons; the
# licence and changelog as Debian keeps them; the players' guide.
# Everything else the programs need (pictures, character lists, texts) is built into them.
include(GNUInstallDirs)

# Who answers for the package, and where the project lives: the Maintainer
# field, and the homepage the package and the software centres link to.
set(TYPEKILN_MAINTAINER "Typekiln authors <typekiln@users.noreply.github.com>"
    CACHE STRING "The Debian package's Maintainer: the project's own address")
set(TYPEKILN_HOMEPAGE "https://github.com/typekiln/typekiln"
    CACHE STRING "The project's homepage, for the package and its metainfo")
set(TYPEKILN_HOMEPAGE_FILES "https://raw.githubusercontent.com/typekiln/typekiln/main"
    CACHE STRING "Where the source tree's files are served: the metainfo's screenshot")
set(TYPEKILN_APPSTREAM_ID "io.github.typekiln.typekiln")

# The man pages, from their scdoc sources, gzipped as Debian keeps them
# (-n: no name or time stamp, so that the same source gives the same file).
# The English ones' options are checked against the programs' --help by the
# packaging test; the Chinese ones are made from it.
find_program(SCDOC_PROGRAM scdoc)
set(man_pages typekiln-cli)
if(TYPEKILN_GUI)
  list(APPEND man_pages typekiln)
endif()
if(SCDOC_PROGRAM)
  set(man_outputs)
  foreach(page ${man_pages})
    set(source "${PROJECT_SOURCE_DIR}/packaging/linux/man/${page}.1.scd")
    set(output "${CMAKE_BINARY_DIR}/packaging/man/${page}.1.gz")
    add_custom_command(OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/packaging/man"
      COMMAND sh -c "\"$0\" < \"$1\" > \"$2.new\" && gzip -9n < \"$2.new\" > \"$2\" && rm \"$2.new\""
        "${SCDOC_PROGRAM}" "${source}" "${output}"
      DEPENDS "${source}" VERBATIM)
    list(APPEND man_outputs "${output}")
  endforeach()
  install(FILES ${man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The Chinese pages: their commands and options are the programs' own
  # --help in that language, put into a template of the rest.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(help_to_man "${PROJECT_SOURCE_DIR}/packaging/linux/man/help-to-man")
  foreach(language zh_TW zh_CN)
    foreach(page ${man_pages})
      set(template "${PROJECT_SOURCE_DIR}/packaging/linux/man/${page}.1.${language}.scd.in")
      set(output "${CMAKE_BINARY_DIR}/packaging/man/${language}/${page}.1.gz")
      add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/packaging/man/${language}"
        COMMAND Python3::Interpreter "${help_to_man}" "$<TARGET_FILE:${page}>" ${language}
          "${template}" "${SCDOC_PROGRAM}" "${output}"
        DEPENDS "${template}" "${help_to_man}" ${page} VERBATIM)
      list(APPEND man_outputs "${output}")
      install(FILES "${output}" DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man1)
    endforeach()
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_outputs})
else()
  message(WARNING "scdoc is missing (make deps installs it): the package gets no man pages")
endif()

install(TARGETS typekiln-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The players' guide, in traditional and simplified Chinese, with its pictures.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/guide/"
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/guide)
if(TYPEKILN_GUI)
  install(TARGETS typekiln RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/linux/typekiln.desktop"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # What software centres list: names, summaries and description in English
  # and Chinese, the licence, the content rating and a picture.
  configure_file("${PROJECT_SOURCE_DIR}/packaging/linux/typekiln.metainfo.xml.in"
                 "${CMAKE_BINARY_DIR}/packaging/${TYPEKILN_APPSTREAM_ID}.metainfo.xml" @ONLY)
  install(FILES "${CMAKE_BINARY_DIR}/packaging/${TYPEKILN_APPSTREAM_ID}.metainfo.xml"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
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
# The package's history, compressed as Debian keeps it. The package is made
# from this tree itself, with no Debian revision of its own (a native
# package), so Debian Policy 12.7 names it changelog.gz, not changelog.Debian.gz.
set(changelog_output "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${changelog_output}"
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" "${PROJECT_SOURCE_DIR}/packaging/linux/changelog"
    "${changelog_output}"
  DEPENDS "${PROJECT_SOURCE_DIR}/packaging/linux/changelog" VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS "${changelog_output}")
install(FILES "${changelog_output}" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/typekiln)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME typekiln)
set(CPACK_PACKAGE_VENDOR "Typekiln")
set(CPACK_PACKAGE_CONTACT "${TYPEKILN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TYPEKILN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TYPEKILN_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "replace a game's traditional-Chinese bitmap font with an installed typeface")
# CPack indents the paragraphs and marks the empty line between them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Typekiln gives the traditional-Chinese edition of the game a new font: any
TrueType or OpenType typeface installed on the computer. It takes the game's
font out of the game's archive, draws the 13,824 characters the game uses with
the chosen typeface, encodes them as the DXT textures the game reads and
writes the font back into the archive.

The archive is changed in one step that either lands whole or not at all, and
the game's original font is kept in a backup that restores the archive byte
for byte. The package holds the window (typekiln) and the command line
(typekiln-cli), for scripts and for games run under a compatibility layer.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY typekiln)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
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
