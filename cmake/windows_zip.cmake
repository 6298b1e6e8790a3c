# The Windows release: Tolvane-<version>-win64.zip holding the program, its
# licence and a short README.txt for someone who only wants the program.
# README.txt is for Notepad: CRLF line ends, and UTF-8 with a byte order
# mark, without which older Notepads read its Chinese as the ANSI code page.
string(ASCII 239 187 191 TOLVANE_BOM)
configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(TARGETS Tolvane RUNTIME DESTINATION .)
install(FILES LICENSE ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Tolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Tolvane-${PROJECT_VERSION}-win64)
include(CPack)
