// A dialog's controls (see control_list.h).

#include "framework/control_list.h"

#include <cstddef>

#include "framework/backend.h"

namespace {

std::unique_ptr<CWnd> MakeControl(tpl::ControlKind kind, WindowHandle* window) {
  switch (kind) {
    case tpl::ControlKind::Button: return std::make_unique<CButton>(window);
    case tpl::ControlKind::Edit: return std::make_unique<CEdit>(window);
    case tpl::ControlKind::ComboBox: return std::make_unique<CComboBox>(window);
    case tpl::ControlKind::ListView: return std::make_unique<CListCtrl>(window);
    default: return std::make_unique<CWnd>(window);
  }
}

}  // namespace

void ControlList::Add(const tpl::ControlTemplate& ctl, WindowHandle* window) {
  m_controls.push_back({ctl.id, (ctl.style & tpl::kTabStop) != 0, MakeControl(ctl.kind, window)});
}

CWnd* ControlList::Control(int id) const {
  for (const Entry& entry : m_controls)
    if (entry.id == id) return entry.control.get();
  return nullptr;
}

CWnd* ControlList::ControlOf(WindowHandle* dialog, WindowHandle* w) const {
  // A control's own children count as the control.
  while (w && backend::ParentOf(w) != dialog) w = backend::ParentOf(w);
  for (const Entry& entry : m_controls)
    if (w && entry.control->GetSafeHwnd() == w) return entry.control.get();
  return nullptr;
}

CWnd* ControlList::NextTabStop(const CWnd* ctl) const {
  const size_t n = m_controls.size();
  size_t start = n - 1;  // none of them: the first control comes next
  for (size_t i = 0; i < n; ++i)
    if (m_controls[i].control.get() == ctl) start = i;
  for (size_t step = 1; step <= n; ++step) {
    const Entry& entry = m_controls[(start + step) % n];
    if (entry.tabStop && backend::IsUsableTabStop(entry.control->GetSafeHwnd())) return entry.control.get();
  }
  return nullptr;
}
