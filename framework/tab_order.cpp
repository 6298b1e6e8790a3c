// The dialog's tab order (see tab_order.h).

#include "framework/tab_order.h"

#include <cstddef>

CWnd* NextTabStop(const tpl::DialogTemplate& tmpl, const DialogControls& controls, const CWnd* ctl,
                  const std::function<bool(const CWnd*)>& usable) {
  const int n = static_cast<int>(controls.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (controls[static_cast<size_t>(i)].second.get() == ctl) start = i;
  for (int step = 1; step <= n; ++step) {
    const auto i = static_cast<size_t>((start + step + n) % n);
    CWnd* control = controls[i].second.get();
    const bool tabStop = (tmpl.controls[i].style & tpl::kTabStop) != 0;
    if (tabStop && usable(control)) return control;
  }
  return nullptr;
}
