#pragma once
// The application object: runs the main window as a modal dialog, over the
// system and with the options it is given, and ends the program when it
// closes.

#include "app/tolvane_dlg.h"
#include "framework/afxwin.h"
#include "platform/system.h"

class CTolvaneApp : public CWinApp {
 public:
  // `system` must outlive the application object.
  CTolvaneApp(platform::System& system, WindowOptions options);

  bool InitInstance() override;

 private:
  platform::System& m_system;
  const WindowOptions m_options;
};
