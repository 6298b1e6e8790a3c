// CPaintDC over a QPainter on the window being painted, and the one system
// metric the program asks for, the icon size.

#include <QPainter>
#include <QWidget>

#include "framework/paint_dc.h"
#include "framework/qt/qt_backend.h"
#include "framework/wnd.h"

class PaintImpl {
 public:
  explicit PaintImpl(QWidget* w) : widget(w), painter(w) {}
  QWidget* widget;
  QPainter painter;
};

CPaintDC::CPaintDC(CWnd* wnd) : m_impl(std::make_unique<PaintImpl>(QtWidget(wnd))) {}

CPaintDC::~CPaintDC() = default;

void CPaintDC::EraseBackground() { m_impl->painter.fillRect(m_impl->widget->rect(), m_impl->widget->palette().window()); }

void CPaintDC::DrawIcon(int x, int y, HICON icon) {
  const int cx = GetSystemMetrics(SM_CXICON);
  const int cy = GetSystemMetrics(SM_CYICON);
  LoadIconResource(icon).paint(&m_impl->painter, QRect(x, y, cx, cy));
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXICON:
    case SM_CYICON: return 32;
    default: return 0;
  }
}
