# Windows, cross-built with mingw-w64 (the toolchain file cmake/mingw-w64.cmake):
# no Qt; the window is the framework's Win32 backend, the OS layer
# platform/windows/, the release a zip. Read once by the top-level
# CMakeLists.txt; the folders below read these variables, not the system's name.

# GoogleTest is built from Debian's sources for the target, only as far as
# the tests need it, before the definitions below apply.
set(TOLVANE_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${TOLVANE_GOOGLETEST_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
if(NOT TARGET GTest::gtest)  # older GoogleTest releases define no aliases
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
# Unicode W calls by default, and the Vista+ network API (GetIpNetTable2).
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
# One self-contained file: the toolchain links statically; release builds are stripped.
add_link_options(-static $<$<CONFIG:Release,MinSizeRel>:-s>)

# platform/ folders that implement the OS layer.
set(TOLVANE_PLATFORM_DIRS windows)
# The code page 936 converter: the system's code page tables (text/win32/).
set(TOLVANE_TEXT_CONVERTER win32)
# The framework's backend: its folder in framework/ (res/ makes the matching
# resources), and the library it builds.
set(TOLVANE_FRAMEWORK_BACKEND win32)
set(TOLVANE_FRAMEWORK tolvane_framework_win32)
# The command line's vendor names: a table generated at build time from
# Debian's ieee-data files into tolvane-cli.exe (mac_vendor/CMakeLists.txt).
set(TOLVANE_VENDOR_SOURCE builtin)
set(TOLVANE_IEEE_DATA_DIR /usr/share/ieee-data CACHE PATH "The IEEE registry's CSV files (Debian's ieee-data)")
# build-windows/Tolvane.exe: its file name is every message box's caption.
set(TOLVANE_PROGRAM Tolvane)
set(TOLVANE_PACKAGING ${CMAKE_SOURCE_DIR}/cmake/windows_zip.cmake)

set(TOLVANE_TESTS ON)
# Test lists are read when CTest runs, under the Wine session that
# scripts/test-windows starts, not at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# Unit test folders: the shared ones only.
set(TOLVANE_TEST_UNIT_DIRS unit)
# The tests of tests/windows/ and tests/win32_smoke/ under Wine, in place of
# Linux's window, network and package tests.
set(TOLVANE_WINDOWS_TESTS ON)
