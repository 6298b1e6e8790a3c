#pragma once
// The About box (template 100): the program's name, version and a line on
// what it is. No members, no bindings, no handlers of its own.

#include "framework/afxwin.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* pParent = nullptr);
};
