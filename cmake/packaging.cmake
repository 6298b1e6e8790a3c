# Installation and the Debian package: the binary, its desktop entry and
# icons, and the CAP_NET_RAW capability that lets the sweep use raw ARP.
# Without the capability the program still works, through the kernel's own
# neighbour resolution.
include(GNUInstallDirs)
# Install what is built; the test suite builds everything before packaging anyway.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS tolvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES res/tolvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES res/icon128_16.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps
        RENAME tolvane.png)
install(FILES res/icon128_32.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME tolvane.png)
install(FILES res/icon128.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME tolvane.svg)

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
set(CPACK_PACKAGE_CONTACT "Tolvane developers <tolvane@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wake, sweep and list the hosts of an IPv4 local network")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The xcb platform plugin and a CJK font are loaded at run time, so shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-arphic-uming, libcap2-bin")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/cmake/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
