// Entry of every Windows test program that builds the real window (the
// dialog tests under Wine): the common controls the templates use and an
// application object for a test that sets m_pMainWnd as AfxMessageBox's
// owner. Each test makes its windows without the reveal animation
// (tests/common/dialog_harness.h).

#include <gtest/gtest.h>

#include "app/app_resources.h"
#include "app/tolvane_dlg.h"
#include "framework/win32/win32_backend.h"

int main(int argc, char** argv) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES |
                                                                         ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterAppResources();
  CWinApp testApp;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
