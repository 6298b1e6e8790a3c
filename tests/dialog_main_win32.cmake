# The dialog tests' entry on the Win32 backend, input as window messages.
add_library(tolvane_dialog_test_main STATIC windows/win32_test_main.cpp windows/ui_input_win32.cpp)
target_link_libraries(tolvane_dialog_test_main PUBLIC tolvane_ui GTest::gtest comctl32 user32)
set(TOLVANE_DIALOG_TEST_DISCOVERY DISCOVERY_TIMEOUT 60)
# One window session at a time: the tests share Wine's desktop and its
# active window.
set(TOLVANE_DIALOG_TEST_PROPERTIES RUN_SERIAL TRUE TIMEOUT 120)
