// Entry of every test program that builds the real window: the dialog tests
// and the namespace tests that drive it. One QApplication, on the offscreen
// platform unless the environment names another; the dialog font's
// substitutions; the reveal animation off, so a window is usable at once; and
// an application object, for a test that sets m_pMainWnd as AfxMessageBox's
// owner, unless the program already links the program's own theApp.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "app/app_resources.h"
#include "app/tolvane_dlg.h"
#include "framework/qt/qt_backend.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  RegisterAppResources();
  InstallFontSubstitutions();
  std::unique_ptr<CWinApp> testApp;
  if (AfxGetApp() == nullptr) testApp = std::make_unique<CWinApp>();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
