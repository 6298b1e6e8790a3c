# The Windows release: Tolvane-<version>-win64.zip holding the program and
# its command line tolvane-cli.exe, its licence and a short README.txt for someone who only wants the program.
# Both text files are for Notepad: CRLF line ends (Notepad before Windows 10
# 1809 shows LF-only text as one line), and README.txt in UTF-8 with a byte
# order mark, without which older Notepads read its Chinese as the ANSI code
# page. LICENSE is plain ASCII with no @NAME@ for configure_file to replace.
string(ASCII 239 187 191 TOLVANE_BOM)
configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/README.txt.in ${CMAKE_BINARY_DIR}/zip/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/zip/LICENSE @ONLY NEWLINE_STYLE CRLF)
install(TARGETS Tolvane tolvane-cli RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/zip/LICENSE ${CMAKE_BINARY_DIR}/zip/README.txt DESTINATION .)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Tolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Tolvane-${PROJECT_VERSION}-win64)
include(CPack)
