// Entry of every dialog test: a QApplication on the offscreen platform, the
// dialog font's substitutions, and an application object whose m_pMainWnd a
// test sets when it needs AfxMessageBox's owner.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "framework/qt/qt_backend.h"
#include "app/tolvane_dlg.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  CTolvaneDlg::SetRevealAnimated(false);
  CWinApp testApp;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
