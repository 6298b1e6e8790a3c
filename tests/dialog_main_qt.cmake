# The dialog tests' entry on the Qt backend: a QApplication on Qt's
# offscreen platform, input through QTest.
add_library(tolvane_dialog_test_main STATIC common/qt_test_main.cpp common/ui_input_qt.cpp)
target_link_libraries(tolvane_dialog_test_main PUBLIC tolvane_ui tolvane_framework_qt Qt6::Widgets Qt6::Test
  GTest::gtest)
set(TOLVANE_DIALOG_TEST_DISCOVERY DISCOVERY_TIMEOUT 30)
set(TOLVANE_DIALOG_TEST_PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
