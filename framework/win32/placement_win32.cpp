// Window rectangles, work areas and moves for the centring rule, over
// GetWindowRect, the monitor the system calls nearest, and SetWindowPos.

#include "framework/backend.h"
#include "framework/win32/win32_backend.h"

namespace {

CRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

CRect backend::WindowRect(WindowHandle* w) {
  RECT r{};
  GetWindowRect(FromHandle(w), &r);
  return FromRect(r);
}

CRect backend::WorkAreaNear(WindowHandle* w) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(FromHandle(w), MONITOR_DEFAULTTONEAREST), &monitor))
    return FromRect(monitor.rcWork);
  return WindowRect(w);  // the system cannot say: the window stays where it is
}

void backend::MoveWindowTo(WindowHandle* w, int x, int y) {
  SetWindowPos(FromHandle(w), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
