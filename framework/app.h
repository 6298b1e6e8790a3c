#pragma once
// The application object (one instance, made before main runs) and the
// program-wide services around it: the running program's name and path.

#include <string>

class CWnd;

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Returns false when the program should end without a message loop.
  virtual bool InitInstance();
  // Starts the toolkit, installs the dialog font's substitutions and the
  // program's icon, runs InitInstance. Returns the exit status, 0.
  int Run(int& argc, char** argv);

  CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();

// The running executable's file name without its extension (UTF-8): the
// caption of every message box.
std::string AfxGetAppName();
// The running executable's full path, in code page 936.
std::string AfxGetAppPath936();
