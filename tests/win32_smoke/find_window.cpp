// Helper for run.sh: waits up to 10 s for a shown top-level window with the
// given caption, prints its caption and how many controls it has, then
// closes it with WM_CLOSE, as the close box would. Exit status 1 when no such
// window came up. Reads another process's windows, so it needs nothing of
// the program.
// Usage: find_window.exe CAPTION

#ifndef UNICODE
#define UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HWND found = nullptr;
  for (int i = 0; i < 200 && !found; ++i) {
    const HWND hwnd = FindWindowW(nullptr, argv[1]);
    if (hwnd && IsWindowVisible(hwnd)) found = hwnd;
    else Sleep(50);
  }
  if (!found) {
    std::printf("no window\n");
    return 1;
  }
  int controls = 0;
  for (HWND c = GetWindow(found, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++controls;
  std::wstring caption(256, L'\0');
  caption.resize(static_cast<size_t>(GetWindowTextW(found, caption.data(), 256)));
  std::printf("window \"%ls\" with %d controls\n", caption.c_str(), controls);
  PostMessageW(found, WM_CLOSE, 0, 0);
  return 0;
}
