// Entry of every test program that builds the real window: the dialog tests
// and the namespace tests that drive it. One QApplication, on the offscreen
// platform unless the environment names another; the dialog font's
// substitutions; and an application object, for a test that sets
// m_pMainWnd as AfxMessageBox's owner. Each test makes its windows without
// the reveal animation (tests/common/dialog_harness.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/app_resources.h"
#include "app/tolvane_dlg.h"
#include "framework/qt/qt_backend.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  RegisterAppResources();
  InstallFontSubstitutions();
  CWinApp testApp;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
