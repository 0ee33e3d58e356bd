# Installing as a Linux desktop program (cmake --install build --prefix P) and the Debian package
# (cpack -G DEB, scripts/package.sh):
#   P/bin/orvanta, P/bin/orvanta-website            the window program and the website builder
#   P/share/applications/<id>.desktop               the menu entry
#   P/share/icons/hicolor/.../apps/<id>.{svg,png}   the logo as icon (made by orvanta_icon_files)
#   P/share/metainfo/<id>.metainfo.xml              the AppStream description
#   P/share/doc/orvanta/                            help pages (help.html, hilfe.html), README, example systemd units,
#                                                   changelog.gz (from NEWS), copyright (DEP-5)
#   P/share/doc-base/orvanta, orvanta-de            the help pages (English, German) registered with doc-base
#   P/share/man/man1/orvanta.1.gz, orvanta-website.1.gz   the manual pages in English,
#   P/share/man/de/man1/orvanta.1.gz, ...                 and in German
# The window looks for its help page at <bin>/../share/doc/orvanta/help.html (hilfe.html in German).
include(GNUInstallDirs)

set(ORVANTA_HOMEPAGE "https://orvanta.example.org/" CACHE STRING
  "The program's homepage, named in the AppStream file (with docs/orvanta_window.png below it)")
set(ORVANTA_PACKAGE_CONTACT "Quillmarsh <orvanta@example.org>" CACHE STRING
  "Maintainer of the Debian package")

# The menu entry's and icon's name (core/app_id.hpp), and the release date from the version.
file(STRINGS ${CMAKE_SOURCE_DIR}/core/app_id.hpp ORVANTA_APP_ID_LINE REGEX "APP_ID = \"")
string(REGEX REPLACE ".*APP_ID = \"([^\"]+)\".*" "\\1" ORVANTA_APP_ID "${ORVANTA_APP_ID_LINE}")
string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)\\.([0-9]+).*" "\\1-\\2-\\3" ORVANTA_RELEASE_DATE "${PROJECT_VERSION}")
set(ORVANTA_VERSION ${PROJECT_VERSION})

set(ORVANTA_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
# The menu entry and the AppStream file are written in English; msgfmt adds each language of
# po/LINGUAS from its po/<lang>.po (the texts are in the catalogue's template, scripts/catalogue.sh).
find_program(ORVANTA_MSGFMT msgfmt REQUIRED)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS ORVANTA_PO_LANGUAGES REGEX "^[a-z]")
list(TRANSFORM ORVANTA_PO_LANGUAGES PREPEND ${CMAKE_SOURCE_DIR}/po/ OUTPUT_VARIABLE ORVANTA_PO_FILES)
list(TRANSFORM ORVANTA_PO_FILES APPEND .po)
set(ORVANTA_ENGLISH_DIR ${ORVANTA_PACKAGING_DIR}/english)
configure_file(${CMAKE_SOURCE_DIR}/packaging/orvanta.desktop.in ${ORVANTA_ENGLISH_DIR}/${ORVANTA_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/orvanta.metainfo.xml.in
  ${ORVANTA_ENGLISH_DIR}/${ORVANTA_APP_ID}.metainfo.xml @ONLY)
# The menu entry's name stays Orvanta in every language: msgfmt translates only these keys.
set(ORVANTA_DESKTOP_KEYWORDS --keyword= --keyword=GenericName --keyword=Comment --keyword=Keywords)
foreach(kind desktop xml)
  set(name ${ORVANTA_APP_ID}.desktop)
  set(options ${ORVANTA_DESKTOP_KEYWORDS})
  if(kind STREQUAL xml)
    set(name ${ORVANTA_APP_ID}.metainfo.xml)
    set(options)
  endif()
  add_custom_command(OUTPUT ${ORVANTA_PACKAGING_DIR}/${name}
    COMMAND ${ORVANTA_MSGFMT} --${kind} ${options} --template=${ORVANTA_ENGLISH_DIR}/${name} -d ${CMAKE_SOURCE_DIR}/po
      -o ${ORVANTA_PACKAGING_DIR}/${name}
    DEPENDS ${ORVANTA_ENGLISH_DIR}/${name} ${CMAKE_SOURCE_DIR}/po/LINGUAS ${ORVANTA_PO_FILES}
    COMMENT "${name} in every language"
    VERBATIM)
  list(APPEND ORVANTA_TRANSLATED_FILES ${ORVANTA_PACKAGING_DIR}/${name})
endforeach()
add_custom_target(orvanta_translated_entries ALL DEPENDS ${ORVANTA_TRANSLATED_FILES})
# The manual pages: English in packaging/, each other language in packaging/<code>/.
set(ORVANTA_MAN_PAGES orvanta.1 orvanta-website.1)
set(ORVANTA_MAN_LANGUAGES de)
foreach(page ${ORVANTA_MAN_PAGES})
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${page}.in ${ORVANTA_PACKAGING_DIR}/${page} @ONLY)
  foreach(language ${ORVANTA_MAN_LANGUAGES})
    configure_file(${CMAKE_SOURCE_DIR}/packaging/${language}/${page}.in ${ORVANTA_PACKAGING_DIR}/${language}/${page} @ONLY)
  endforeach()
endforeach()

# The Debian package's documents: its changelog from NEWS, the copyright file, and the doc-base entry
# of the help page (doc-base reads its entries below /usr only, so they name the package's paths).
set(ORVANTA_PACKAGE_PREFIX /usr)
set(ORVANTA_PACKAGE_DOC_DIR ${ORVANTA_PACKAGE_PREFIX}/share/doc/orvanta)
include(${CMAKE_SOURCE_DIR}/packaging/debian_changelog.cmake)
orvanta_debian_changelog(${CMAKE_SOURCE_DIR}/NEWS "${ORVANTA_PACKAGE_CONTACT}" ${ORVANTA_PACKAGING_DIR}/changelog
  ORVANTA_NEWS_VERSION)
if(NOT ORVANTA_NEWS_VERSION STREQUAL PROJECT_VERSION)
  message(WARNING "NEWS begins with version ${ORVANTA_NEWS_VERSION}, the program is ${PROJECT_VERSION}: "
    "add a section \"Orvanta ${PROJECT_VERSION} (<date>)\" at the top of NEWS for the package's changelog")
endif()
string(REGEX REPLACE "^([0-9]+)\\..*" "\\1" ORVANTA_RELEASE_YEAR "${PROJECT_VERSION}")
set(ORVANTA_COPYRIGHT_YEARS 2026)
if(ORVANTA_RELEASE_YEAR GREATER 2026)
  set(ORVANTA_COPYRIGHT_YEARS 2026-${ORVANTA_RELEASE_YEAR})
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${ORVANTA_PACKAGING_DIR}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/orvanta.doc-base.in ${ORVANTA_PACKAGING_DIR}/orvanta.doc-base @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/de/orvanta.doc-base.in ${ORVANTA_PACKAGING_DIR}/de/orvanta.doc-base @ONLY)

# Manual pages and changelog compressed as Debian wants them: gzip -9, without name and time stamp
# (-n), so that the same text gives the same bytes.
set(ORVANTA_COMPRESSED_FILES)
set(ORVANTA_COMPRESSED_NAMES ${ORVANTA_MAN_PAGES} changelog)
foreach(language ${ORVANTA_MAN_LANGUAGES})
  foreach(page ${ORVANTA_MAN_PAGES})
    list(APPEND ORVANTA_COMPRESSED_NAMES ${language}/${page})
  endforeach()
endforeach()
foreach(name ${ORVANTA_COMPRESSED_NAMES})
  add_custom_command(OUTPUT ${ORVANTA_PACKAGING_DIR}/${name}.gz
    COMMAND sh -c "gzip -9n <\"$0\" >\"$1\"" ${ORVANTA_PACKAGING_DIR}/${name} ${ORVANTA_PACKAGING_DIR}/${name}.gz
    DEPENDS ${ORVANTA_PACKAGING_DIR}/${name}
    VERBATIM)
  list(APPEND ORVANTA_COMPRESSED_FILES ${ORVANTA_PACKAGING_DIR}/${name}.gz)
endforeach()
add_custom_target(orvanta_compressed_docs ALL DEPENDS ${ORVANTA_COMPRESSED_FILES})

# The icon files, painted from the logo's geometry at build time.
add_executable(orvanta_icon_files ${CMAKE_SOURCE_DIR}/app/icon_files.cpp)
target_link_libraries(orvanta_icon_files PRIVATE orvanta_desktop orvanta_warnings)
set(ORVANTA_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(ORVANTA_ICON_FILES ${ORVANTA_ICON_DIR}/hicolor/scalable/apps/${ORVANTA_APP_ID}.svg)
foreach(size 48 128 256)
  list(APPEND ORVANTA_ICON_FILES ${ORVANTA_ICON_DIR}/hicolor/${size}x${size}/apps/${ORVANTA_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${ORVANTA_ICON_FILES}
  COMMAND orvanta_icon_files ${ORVANTA_ICON_DIR}
  DEPENDS orvanta_icon_files
  COMMENT "Icons aus dem Logo")
add_custom_target(orvanta_icons ALL DEPENDS ${ORVANTA_ICON_FILES})

# The window program is orvanta_gui in the build tree (scripts and tests run it there) and
# orvanta when installed.
install(TARGETS orvanta_gui build_website RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(RENAME \"\${bin}/orvanta_gui\" \"\${bin}/orvanta\")
  message(STATUS \"Renamed: \${bin}/orvanta_gui -> orvanta\")
  # A stripped installation (cpack, cmake --install --strip) also loses the compilers' version
  # notes, as Debian's dh_strip does.
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program orvanta orvanta-website)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note \"\${bin}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
install(FILES ${ORVANTA_PACKAGING_DIR}/${ORVANTA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVANTA_PACKAGING_DIR}/${ORVANTA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${ORVANTA_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/docs/help.html ${CMAKE_SOURCE_DIR}/docs/hilfe.html ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvanta)
install(FILES ${CMAKE_SOURCE_DIR}/docs/systemd/orvanta-refresh.service ${CMAKE_SOURCE_DIR}/docs/systemd/orvanta-refresh.timer
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvanta/systemd)
install(FILES ${ORVANTA_PACKAGING_DIR}/changelog.gz ${ORVANTA_PACKAGING_DIR}/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvanta)
install(FILES ${ORVANTA_PACKAGING_DIR}/orvanta.doc-base DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base RENAME orvanta)
install(FILES ${ORVANTA_PACKAGING_DIR}/de/orvanta.doc-base DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base RENAME orvanta-de)
foreach(page ${ORVANTA_MAN_PAGES})
  install(FILES ${ORVANTA_PACKAGING_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  foreach(language ${ORVANTA_MAN_LANGUAGES})
    install(FILES ${ORVANTA_PACKAGING_DIR}/${language}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man1)
  endforeach()
endforeach()

# The Debian package: orvanta_<version>_amd64.deb, its library dependencies computed by
# dpkg-shlibdeps, the programs stripped (see the install code above) and checked by lintian in the
# install tests. scripts/package.sh builds it with dpkg-buildflags' flags.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ORVANTA_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${ORVANTA_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "publication times of the MPC's circulars for NEOCP/PCCP objects")
# The first line of the Description field is the summary; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orvanta walks back through the last Minor Planet Electronic Circulars,
finds those that announce former objects of the NEOCP and PCCP confirmation
pages, measures observation and submission times against the publication
time, reads the printed residuals and keeps everything in a local cache in
~/.local/share/orvanta. It comes with a Qt window (orvanta), a refresh for
the terminal and systemd timers (orvanta --fetch-once) and a static website
builder (orvanta-website).
.
Find_Orb, the orbit determination program it runs for orbits and
ephemerides, is not in Debian: build it from its sources (see
/usr/share/doc/orvanta/README.md). Without it the residuals come from the
circulars' own tables.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORVANTA_HOMEPAGE}")
# The window is laid out for Arial's widths (Liberation Sans), asks the desktop to open pages and
# files (xdg-utils), shows Qt's own dialogs in German (qt6-translations-l10n) and runs on Wayland
# with qt6-wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, xdg-utils, qt6-translations-l10n, qt6-wayland")
include(CPack)
