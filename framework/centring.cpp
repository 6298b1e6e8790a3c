// The one centring rule (see centring.h), over the backend's window
// rectangles, work areas and moves.

#include "framework/centring.h"

#include <algorithm>

#include "framework/backend.h"
#include "framework/wnd.h"

CRect CentredRect(const CRect& window, const CRect& over, const CRect& work) {
  const int width = window.Width();
  const int height = window.Height();
  int x = over.left + (over.Width() - width) / 2;
  int y = over.top + (over.Height() - height) / 2;
  x = std::max(work.left, std::min(x, work.right - width));
  y = std::max(work.top, std::min(y, work.bottom - height));
  return {x, y, x + width, y + height};
}

void CentreWindow(WindowHandle* w) {
  WindowHandle* owner = backend::ParentOf(w);
  const CRect work = backend::WorkAreaNear(owner ? owner : w);
  const CWnd ownerWnd(owner);
  const bool overOwner = owner && ownerWnd.IsWindowVisible() && !ownerWnd.IsIconic();
  const CRect placed = CentredRect(backend::WindowRect(w), overOwner ? backend::WindowRect(owner) : work, work);
  backend::MoveWindowTo(w, placed.left, placed.top);
}
