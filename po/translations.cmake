# The message catalogues: each po/<lang>.po named in po/LINGUAS is compiled at build time to
# <build>/locale/<lang>/LC_MESSAGES/orvanta.mo, where the programs of the build tree find it, and
# installed under share/locale. scripts/catalogue.sh updates the template and checks it.
include(GNUInstallDirs)
find_program(ORVANTA_MSGFMT msgfmt REQUIRED)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS ORVANTA_LANGUAGES REGEX "^[a-z]")
set(ORVANTA_CATALOGUES)
foreach(language IN LISTS ORVANTA_LANGUAGES)
  set(catalogue ${CMAKE_BINARY_DIR}/locale/${language}/LC_MESSAGES/orvanta.mo)
  add_custom_command(OUTPUT ${catalogue}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/${language}/LC_MESSAGES
    COMMAND ${ORVANTA_MSGFMT} --check -o ${catalogue} ${CMAKE_SOURCE_DIR}/po/${language}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${language}.po
    COMMENT "Message catalogue ${language}"
    VERBATIM)
  list(APPEND ORVANTA_CATALOGUES ${catalogue})
  install(FILES ${catalogue} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
endforeach()
add_custom_target(orvanta_catalogues ALL DEPENDS ${ORVANTA_CATALOGUES})
# `cmake --build build --target update-catalogue` writes po/orvanta.pot anew and merges it into
# the languages' files.
add_custom_target(update-catalogue
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/catalogue.sh update
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  VERBATIM)
