# Installation and the Debian package: the binary, its desktop entry and
# icons, and the CAP_NET_RAW capability that lets the sweep use raw ARP.
# Without the capability the program still works, through the kernel's own
# neighbour resolution.
include(GNUInstallDirs)
# Install what is built; the test suite builds everything before packaging anyway.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS tolvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compilers' version notes
# in .comment, as Debian's own packaging does; lintian names the section
# otherwise. Before the capability below, which a rewrite of the file loses.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tolvane\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
")
install(FILES res/tolvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES res/icon128_16.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps
        RENAME tolvane.png)
install(FILES res/icon128_32.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME tolvane.png)
install(FILES res/icon128.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME tolvane.svg)
include(cmake/debian_docs.cmake)
# lintian's overrides, each with its reason (cmake/debian/lintian-overrides).
install(FILES cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME tolvane)

# A staged install (DESTDIR, CPack) cannot carry file capabilities into a
# package; the package's post-install step grants it instead.
install(CODE [[
  set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/tolvane")
  if(NOT "$ENV{DESTDIR}" STREQUAL "" OR CMAKE_INSTALL_PREFIX MATCHES "_CPack_Packages")
    message(STATUS "Staged install: CAP_NET_RAW is granted by the package's post-install step")
  else()
    execute_process(COMMAND setcap cap_net_raw+ep "${bin}"
                    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
    if(rc EQUAL 0)
      message(STATUS "Granted CAP_NET_RAW to ${bin}")
    else()
      message(WARNING "Could not grant CAP_NET_RAW to ${bin} (${err}). "
                      "Tolvane still works; its sweep then uses the kernel's neighbour resolution.")
    endif()
  endif()
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TOLVANE_DEB_REVISION})
set(CPACK_PACKAGE_CONTACT "${TOLVANE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wake, sweep and list the hosts of an IPv4 local network")
# The extended description, below the summary that CPack puts first. Read
# here rather than named as CPACK_PACKAGE_DESCRIPTION_FILE, which CPack
# escapes for XML (an apostrophe would reach the control file as &apos;).
file(READ ${CMAKE_SOURCE_DIR}/cmake/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The xcb platform plugin and a CJK font are loaded at run time, so shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-arphic-uming, libcap2-bin")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/cmake/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# A package carries no debug info, whichever build type it was made from.
set(CPACK_STRIP_FILES ON)
include(CPack)
