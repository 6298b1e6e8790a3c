#pragma once
// The application object: runs the main window as a modal dialog and ends
// the program when it closes.

#include "framework/afxwin.h"

class CTolvaneApp : public CWinApp {
 public:
  bool InitInstance() override;
};

extern CTolvaneApp theApp;
