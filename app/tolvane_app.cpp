// Start-up: InitInstance runs the main window for the whole program.

#include "app/tolvane_app.h"

#include <utility>

CTolvaneApp::CTolvaneApp(platform::System& system, WindowOptions options)
    : m_system(system), m_options(std::move(options)) {}

bool CTolvaneApp::InitInstance() {
  CWinApp::InitInstance();
  CTolvaneDlg dlg(m_system, m_options);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  // No message loop of the application's own follows.
  return false;
}
