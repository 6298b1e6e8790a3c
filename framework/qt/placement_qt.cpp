// Window rectangles, work areas and moves for the centring rule, over Qt's
// frame geometry and screens.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "framework/backend.h"
#include "framework/qt/qt_backend.h"

namespace {

CRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Squared gap between two rectangles; 0 when they touch or overlap.
long long Gap(const QRect& a, const QRect& b) {
  const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
  const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
  return dx * dx + dy * dy;
}

// The screen that holds most of `area`, or, when none holds any of it, the
// nearest one: the monitor Windows calls nearest.
const QScreen* NearestScreen(const QRect& area) {
  const QScreen* nearest = nullptr;
  long long bestOverlap = 0;
  long long bestGap = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect shared = screen->geometry().intersected(area);
    const long long overlap = static_cast<long long>(shared.width()) * shared.height();
    const long long gap = Gap(screen->geometry(), area);
    if (!nearest || overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && gap < bestGap)) {
      nearest = screen;
      bestOverlap = overlap;
      bestGap = gap;
    }
  }
  return nearest;
}

// A window's frame, which Qt learns only once the window is shown: until
// then its owner's frame margins (the same window manager draws both) stand
// in for its own.
QRect Frame(const QWidget* w) {
  const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
  if (w->isVisible() || !owner) return w->frameGeometry();
  const QRect frame = owner->frameGeometry();
  const QRect client = owner->geometry();
  return w->geometry().adjusted(frame.left() - client.left(), frame.top() - client.top(),
                                frame.right() - client.right(), frame.bottom() - client.bottom());
}

}  // namespace

CRect backend::WindowRect(WindowHandle* w) { return FromQRect(Frame(FromHandle(w))); }

CRect backend::WorkAreaNear(WindowHandle* w) {
  const QRect frame = Frame(FromHandle(w));
  const QScreen* screen = NearestScreen(frame);
  // No screen at all: the window stays where it is.
  return FromQRect(screen ? screen->availableGeometry() : frame);
}

void backend::MoveWindowTo(WindowHandle* w, int x, int y) { FromHandle(w)->move(x, y); }
