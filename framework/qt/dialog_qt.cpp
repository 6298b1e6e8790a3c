// CDialog's members that need the window: making it from its template, the
// modal loop, ending it, its system menu, icon and reveal.

#include <memory>

#include "framework/dialog.h"
#include "framework/qt/codepage_qt.h"
#include "framework/qt/dialog_impl.h"
#include "framework/qt/qt_backend.h"

CDialog::CDialog(int templateId, CWnd* pParent) : m_template(&RegisteredTemplate(templateId)) {
  m_impl = std::make_unique<DialogImpl>(this, *m_template, pParent ? QtWidget(pParent) : nullptr);
  m_hWnd = ToHandle(m_impl.get());
}

CDialog::~CDialog() = default;

bool CDialog::Create() {
  if (m_created) return true;
  m_created = true;
  m_impl->CreateControls();
  if (InitDialog()) {
    if (CWnd* first = GetNextDlgTabItem(nullptr)) first->SetFocus();
  }
  return true;
}

int CDialog::DoModal() {
  Create();
  return m_impl->exec();
}

void CDialog::EndDialog(int result) { m_impl->Finish(result); }

void CDialog::AppendSystemMenuItem(unsigned id, const std::string& text936) {
  m_impl->AddSystemMenuItem(id, FromCp936(text936));
}

void CDialog::OnSysCommand(unsigned nID, long /*lParam*/) {
  switch (nID & 0xFFF0) {
    case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); return;
    case SC_RESTORE: ShowWindow(SW_RESTORE); return;
    case SC_CLOSE: m_impl->close(); return;
    default: return;  // moving and sizing belong to the window manager
  }
}

void CDialog::SetIcon(HICON icon) { m_impl->SetIconImages(LoadIconResource(icon)); }

void CDialog::AnimateWindow(int ms, unsigned /*flags: AW_CENTER is the one kind*/) { m_impl->Reveal(ms); }

QDialog* QtDialog(const CDialog* dlg) { return dlg ? dlg->Impl() : nullptr; }
