# What Debian asks of a package beside the program: the manual page, the
# licence as a machine-readable copyright file and the Debian changelog,
# the last two in /usr/share/doc/PACKAGE. Sets TOLVANE_CONTACT (the
# maintainer) and TOLVANE_DEB_REVISION for CPack.
set(TOLVANE_CONTACT "The Tolvane developers <tolvane-dev@lists.tolvane.org>")

# The changelog's newest entry names the package version: it must be the
# release project() builds, and its revision is the package's.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^tolvane \\(([^)-]+)-([^)]+)\\)")
  message(FATAL_ERROR "cmake/debian/changelog: first line is not \"tolvane (VERSION-REVISION) ...\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "cmake/debian/changelog says ${CMAKE_MATCH_1}, project() says ${PROJECT_VERSION}")
endif()
set(TOLVANE_DEB_REVISION ${CMAKE_MATCH_2})

# copyright: LICENSE's notice and text in the copyright file format, so the
# licence has one source.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line followed by the licence text")
endif()
set(TOLVANE_COPYRIGHT "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" TOLVANE_LICENSE_TEXT "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " TOLVANE_LICENSE_TEXT " ${TOLVANE_LICENSE_TEXT}")
set(debian_docs ${CMAKE_BINARY_DIR}/debian-docs)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/copyright.in ${debian_docs}/copyright @ONLY)

# Compressed as Debian wants them: gzip -9, no name or time stamp inside.
function(tolvane_gzip src name)
  add_custom_command(OUTPUT ${debian_docs}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${src} ${debian_docs}/${name}
    COMMAND gzip -9nf ${debian_docs}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/${src} VERBATIM)
endfunction()
# The manual page, copyright and changelog of `program`'s package, as
# install component `component`; whatever builds the program can install them.
function(tolvane_debian_docs program component)
  tolvane_gzip(docs/${program}.1 ${program}.1)
  add_custom_command(OUTPUT ${debian_docs}/${program}/changelog.Debian.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${debian_docs}/${program}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/cmake/debian/changelog ${debian_docs}/${program}/changelog.Debian
    COMMAND gzip -9nf ${debian_docs}/${program}/changelog.Debian
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog VERBATIM)
  add_custom_target(${program}_debian_docs DEPENDS ${debian_docs}/${program}.1.gz
                    ${debian_docs}/${program}/changelog.Debian.gz)
  add_dependencies(${program} ${program}_debian_docs)
  install(FILES ${debian_docs}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  install(FILES ${debian_docs}/copyright ${debian_docs}/${program}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${program} COMPONENT ${component})
endfunction()
