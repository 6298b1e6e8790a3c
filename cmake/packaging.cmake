# Installation and the Debian packages: tolvane (the window, its desktop
# entry and icons) and tolvane-cli (the command line, no Qt), each with its
# manual page, documents, lintian overrides and the CAP_NET_RAW capability
# that lets the sweep use raw ARP. Without the capability either program
# still works, through the kernel's own neighbour resolution.
include(GNUInstallDirs)
# Install what is built; the test suite builds everything before packaging anyway.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(cmake/debian_docs.cmake)

# One program and what Debian asks beside it, as install component
# `component` (the package `program`).
function(tolvane_install_program program component)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  # A stripped install (the package's) also drops the compilers' version
  # notes in .comment, as Debian's own packaging does; lintian names the
  # section otherwise. Before the capability below, which a rewrite loses.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
  " COMPONENT ${component})
  tolvane_debian_docs(${program} ${component})
  # lintian's overrides, each with its reason (cmake/debian/lintian-overrides.in).
  set(program ${program})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides.in ${debian_docs}/${program}/lintian-overrides @ONLY)
  install(FILES ${debian_docs}/${program}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME ${program} COMPONENT ${component})
  # A staged install (DESTDIR, CPack) cannot carry file capabilities into a
  # package; the package's post-install step grants it instead.
  configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/postinst.in ${debian_docs}/${program}/postinst @ONLY)
  install(CODE "set(program ${program})" COMPONENT ${component})
  install(CODE [[
    set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${program}")
    if(NOT "$ENV{DESTDIR}" STREQUAL "" OR CMAKE_INSTALL_PREFIX MATCHES "_CPack_Packages")
      message(STATUS "Staged install: CAP_NET_RAW is granted by the package's post-install step")
    else()
      execute_process(COMMAND setcap cap_net_raw+ep "${bin}"
                      RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
      if(rc EQUAL 0)
        message(STATUS "Granted CAP_NET_RAW to ${bin}")
      else()
        message(WARNING "Could not grant CAP_NET_RAW to ${bin} (${err}). "
                        "It still works; its sweep then uses the kernel's neighbour resolution.")
      endif()
    endif()
  ]] COMPONENT ${component})
endfunction()

tolvane_install_program(tolvane gui)
install(FILES res/tolvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
install(FILES res/icon128_16.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps
        RENAME tolvane.png COMPONENT gui)
install(FILES res/icon128_32.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME tolvane.png COMPONENT gui)
install(FILES res/icon128.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME tolvane.svg COMPONENT gui)

tolvane_install_program(tolvane-cli cli)
install(FILES res/tolvane-cli.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tolvane-cli COMPONENT cli)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL gui cli)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TOLVANE_DEB_REVISION})
set(CPACK_PACKAGE_CONTACT "${TOLVANE_CONTACT}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SOURCE tolvane)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Each package's description: its summary line, then the extended text. Read
# here rather than named as a description file, which CPack escapes for XML
# (an apostrophe would reach the control file as &apos;).
file(READ ${CMAKE_SOURCE_DIR}/cmake/debian/description-tolvane CPACK_DEBIAN_GUI_DESCRIPTION)
file(READ ${CMAKE_SOURCE_DIR}/cmake/debian/description-tolvane-cli CPACK_DEBIAN_CLI_DESCRIPTION)
set(CPACK_DEBIAN_GUI_PACKAGE_NAME tolvane)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME tolvane-cli)
# The xcb platform plugin and a CJK font are loaded at run time, so shlibdeps
# cannot see them; setcap comes from libcap2-bin. The window does not need
# the command line, but a user of one may want the other.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-arphic-uming, libcap2-bin")
set(CPACK_DEBIAN_GUI_PACKAGE_SUGGESTS "tolvane-cli")
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "libcap2-bin")
# The vendor names of probe and list come from ieee-data's files, read at
# run time; without them the column stays empty, so a recommendation.
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS "ieee-data")
set(CPACK_DEBIAN_GUI_PACKAGE_CONTROL_EXTRA ${debian_docs}/tolvane/postinst)
set(CPACK_DEBIAN_CLI_PACKAGE_CONTROL_EXTRA ${debian_docs}/tolvane-cli/postinst)
# A package carries no debug info, whichever build type it was made from.
set(CPACK_STRIP_FILES ON)
include(CPack)
