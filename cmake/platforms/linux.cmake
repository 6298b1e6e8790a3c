# Linux: the Qt 6 backend of the framework, the POSIX and Linux OS layers,
# and the Debian package. Read once by the top-level CMakeLists.txt; the
# folders below read these variables, not the system's name.

find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Test)
# The program builds without GoogleTest (scripts/run does not install it);
# the tests come with it (scripts/test installs it).
find_package(GTest)
# The test LAN's delaying relay and sleeping hosts (scripts/testlan_*.c) are C.
enable_language(C)

# Debian's hardening, as its own packages are built (lintian looks for it in
# the packages): the dynamic relocations read-only and bound at start, and
# fortified C library calls where the build optimises. Not beside the
# sanitizers, which replace those calls themselves.
if(NOT TOLVANE_ASAN AND NOT TOLVANE_TSAN)
  add_link_options(-Wl,-z,relro,-z,now)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()

# platform/ folders that implement the OS layer, in this order.
set(TOLVANE_PLATFORM_DIRS posix linux)
# The code page 936 converter: the C library's iconv (text/iconv/).
set(TOLVANE_TEXT_CONVERTER iconv)
# The framework's backend: its folder in framework/ (res/ makes the matching
# resources), and the library it builds.
set(TOLVANE_FRAMEWORK_BACKEND qt)
set(TOLVANE_FRAMEWORK tolvane_framework_qt)
# The command line's vendor names: Debian's ieee-data files, read at run
# time (mac_vendor/system_table_ieee_data.cpp); the .deb recommends the package.
set(TOLVANE_VENDOR_SOURCE ieee_data)
# The program lands at build/tolvane: its file name is every message box's caption.
set(TOLVANE_PROGRAM tolvane)
set(TOLVANE_PACKAGING ${CMAKE_SOURCE_DIR}/cmake/packaging.cmake)

set(TOLVANE_TESTS ${GTest_FOUND})
# Unit test folders: the shared ones and Linux's own, on fake files.
set(TOLVANE_TEST_UNIT_DIRS unit linux)
# The window, network, package and layout tests; not the Wine ones.
set(TOLVANE_WINDOWS_TESTS OFF)
