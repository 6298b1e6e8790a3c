// The About box is its template and nothing more; OK, Enter, Escape and the
// close box end it through the framework's own OK and cancel handling.

#include "app/about_dlg.h"

#include "res/resource.h"

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) {}
