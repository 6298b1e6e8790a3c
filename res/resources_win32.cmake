# A Windows resource script: icon, manifest and version record, compiled by windres.
# The .rc takes the version from project(); res/version.h must say the same.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/version.h version_lines REGEX "kVersion(Major|Minor|Patch) = ")
string(REGEX REPLACE ".*kVersionMajor = ([0-9]+).*kVersionMinor = ([0-9]+).*kVersionPatch = ([0-9]+).*"
       "\\1.\\2.\\3" header_version "${version_lines}")
if(NOT header_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "res/version.h says ${header_version}, project() says ${PROJECT_VERSION}")
endif()
set(TOLVANE_RES_DIR ${CMAKE_CURRENT_SOURCE_DIR})
configure_file(tolvane.rc.in ${TOLVANE_GENERATED}/res/tolvane.rc @ONLY)
add_library(tolvane_resources OBJECT ${TOLVANE_GENERATED}/res/tolvane.rc)
set_source_files_properties(${TOLVANE_GENERATED}/res/tolvane.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tolvane.manifest;${CMAKE_CURRENT_SOURCE_DIR}/icon128.ico")
