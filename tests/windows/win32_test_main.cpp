// Entry of every Windows test program that builds the real window (the
// dialog tests under Wine): the common controls the templates use, the
// reveal animation off so a window is usable at once, and an application
// object for a test that sets m_pMainWnd as AfxMessageBox's owner, unless
// the program already links the program's own theApp.

#include <gtest/gtest.h>

#include <memory>

#include "app/app_resources.h"
#include "app/tolvane_dlg.h"
#include "framework/win32/win32_backend.h"

int main(int argc, char** argv) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES |
                                                                         ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterAppResources();
  std::unique_ptr<CWinApp> testApp;
  if (AfxGetApp() == nullptr) testApp = std::make_unique<CWinApp>();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
