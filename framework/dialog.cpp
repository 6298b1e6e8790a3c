// The toolkit-free half of CDialog: finding its template, its controls and
// its focus, its message boxes, its placement, the default OK/Cancel/init
// handling, the data exchange with its notification lock-out, and the
// routing of control notifications to the event table. The window and its
// controls are made by the backend (DialogImpl in framework/qt/ or
// framework/win32/).

#include "framework/dialog.h"

#include <cstdio>
#include <cstdlib>

#include "framework/backend.h"
#include "framework/centring.h"
#include "framework/message_box.h"
#include "framework/resources.h"

const tpl::DialogTemplate& CDialog::RegisteredTemplate(int id) {
  if (const tpl::DialogTemplate* found = AfxFindDialogTemplate(id)) return *found;
  std::fprintf(stderr, "CDialog: no template %d is registered (AfxRegisterResources)\n", id);
  std::abort();
}

BaseUnits CDialog::DialogUnits() const { return m_units; }

CWnd* CDialog::GetDlgItem(int id) const { return id == IDC_STATIC ? nullptr : m_controls.Control(id); }

CWnd* CDialog::GetNextDlgTabItem(CWnd* ctl) const { return m_controls.NextTabStop(ctl); }

CWnd* CDialog::GetFocus() const { return m_controls.ControlOf(GetSafeHwnd(), backend::FocusWindow()); }

int CDialog::MessageBox(const std::string& text936, unsigned type) {
  return ShowMessageBox(this, GetSafeHwnd(), text936, type);
}

void CDialog::OnPaint() {}

void CDialog::CenterWindow() { CentreWindow(GetSafeHwnd()); }

bool CDialog::InitDialog() {
  const CRect before = backend::WindowRect(GetSafeHwnd());
  const bool focusFirst = OnInitDialog();
  // As dialogs do on Windows: one that did not place itself opens centred.
  if (!IsWindowVisible() && backend::WindowRect(GetSafeHwnd()) == before) CenterWindow();
  return focusFirst;
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::UpdateData(bool bSaveAndValidate) {
  // Notifications raised by the transfer itself reach no handler.
  ++m_lockDepth;
  struct Unlock {
    int& depth;
    ~Unlock() { --depth; }
  } unlock{m_lockDepth};
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return true;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

bool CDialog::OnEvent(int /*id*/, int /*code*/) { return false; }

void CDialog::OnCommand(int id, int code) {
  if (m_filter && m_filter(id, code)) return;
  if (NotificationsLocked()) return;
  if (OnEvent(id, code)) return;
  // The framework's own command handling of OK and Cancel buttons.
  if (code == BN_CLICKED && id == IDOK) OnOK();
  if (code == BN_CLICKED && id == IDCANCEL) OnCancel();
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value936) {
  CWnd* control = pDX->m_pDlgWnd->GetDlgItem(id);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    value936 = control->GetWindowText();
  } else if (control->GetWindowText() != value936) {
    control->SetWindowText(value936);
  }
}
