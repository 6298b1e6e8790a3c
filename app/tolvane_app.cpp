// Start-up: the one application object, made before main runs, and its
// InitInstance, which runs the main window for the whole program.

#include "app/tolvane_app.h"

#include "app/tolvane_dlg.h"

CTolvaneApp theApp;

bool CTolvaneApp::InitInstance() {
  CWinApp::InitInstance();
  CTolvaneDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  // No message loop of the application's own follows.
  return false;
}
