// The real GetSystemMetrics and icon loading, in a file of their own: the
// framework declares a GetSystemMetrics of its own name, which this file
// must not see next to the system's.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

int Win32SystemMetric(int index) { return GetSystemMetrics(index); }

namespace {

// The system DPI, read once: the manifest declares the program system DPI
// aware, so this is the scale for its whole life.
int ScreenDpi() {
  static const int dpi = [] {
    const HDC screen = GetDC(nullptr);
    const int value = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return value > 0 ? value : 96;
  }();
  return dpi;
}

}  // namespace

int Win32ScreenPixels(int logical) { return MulDiv(logical, ScreenDpi(), 96); }
int Win32LogicalPixels(int screen) { return MulDiv(screen, 96, ScreenDpi()); }

// LR_SHARED: the system keeps one copy per size; nobody destroys it.
HICON LoadIconImage(int id, int size) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size,
                                       LR_SHARED));
}
