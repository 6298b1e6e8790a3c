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

// LR_SHARED: the system keeps one copy per size; nobody destroys it.
HICON LoadIconImage(int id, int size) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size,
                                       LR_SHARED));
}
