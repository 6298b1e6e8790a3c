# Interim Windows build: the shared layers, the Win32 framework backend and
# a smoke program that opens the real main window under Wine, with the
# platform layer stubbed (tests/win32_smoke/platform_stubs.cpp), so nothing
# can send. Included from the top-level CMakeLists.txt for WIN32 only, until
# the full Windows branch (platform/windows, Tolvane.exe, the unit tests)
# takes its place.
find_package(Threads REQUIRED)

add_library(tolvane_platform STATIC platform/status.cpp platform/arp_frame.cpp)
target_include_directories(tolvane_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tolvane_platform PUBLIC Threads::Threads)

set(TOLVANE_GENERATED ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${TOLVANE_GENERATED}/res)
add_custom_command(OUTPUT ${TOLVANE_GENERATED}/res/strings936.h
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/res/strings.txt
          -DOUT=${TOLVANE_GENERATED}/res/strings936.h -P ${CMAKE_SOURCE_DIR}/res/gen_strings.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/res/strings.txt ${CMAKE_SOURCE_DIR}/res/gen_strings.cmake
  COMMENT "Converting res/strings.txt to code page 936")
add_custom_target(tolvane_strings DEPENDS ${TOLVANE_GENERATED}/res/strings936.h)

add_library(tolvane_core STATIC)
target_include_directories(tolvane_core PUBLIC ${CMAKE_SOURCE_DIR} ${TOLVANE_GENERATED})
target_link_libraries(tolvane_core PUBLIC tolvane_platform)
add_dependencies(tolvane_core tolvane_strings)

add_library(tolvane_ui STATIC)
target_include_directories(tolvane_ui PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tolvane_ui PUBLIC tolvane_core tolvane_framework_win32)

add_subdirectory(wake)
add_subdirectory(discovery)
add_subdirectory(hostlist)
add_subdirectory(res)
add_subdirectory(framework)
add_subdirectory(app)
add_subdirectory(tests/win32_smoke)

# The smoke run makes its own Wine prefix and X server.
enable_testing()
add_test(NAME win32_smoke COMMAND ${CMAKE_SOURCE_DIR}/tests/win32_smoke/run.sh ${CMAKE_BINARY_DIR})
set_tests_properties(win32_smoke PROPERTIES TIMEOUT 180)
