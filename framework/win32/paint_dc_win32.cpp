// CPaintDC over BeginPaint/EndPaint on the window being painted: the
// minimised window's background through WM_ICONERASEBKGND and its icon
// through DrawIcon; and the framework's GetSystemMetrics.

#include "framework/win32/win32_backend.h"

class PaintImpl {
 public:
  explicit PaintImpl(HWND w) : hwnd(w), dc(BeginPaint(w, &paint)) {}
  ~PaintImpl() { EndPaint(hwnd, &paint); }
  PaintImpl(const PaintImpl&) = delete;
  PaintImpl& operator=(const PaintImpl&) = delete;

  HWND hwnd;
  PAINTSTRUCT paint{};
  HDC dc;
};

CPaintDC::CPaintDC(CWnd* wnd) : m_impl(std::make_unique<PaintImpl>(Hwnd(wnd))) {}

CPaintDC::~CPaintDC() = default;

void CPaintDC::EraseBackground() {
  SendMessageW(m_impl->hwnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(m_impl->dc), 0);
}

void CPaintDC::DrawIcon(int x, int y, HICON icon) {
  ::DrawIcon(m_impl->dc, x, y, LoadIconImage(icon, Win32SystemMetric(SM_CXICON)));
}

int GetSystemMetrics(int index) { return Win32SystemMetric(index); }
