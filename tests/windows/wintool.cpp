// The eyes of the Windows tests that run the real program: run in the
// program's Wine session, it reads what the system knows of another
// process's windows, the way an accessibility tool would, and changes nothing
// but for `close`. Under Wine's virtual desktop every window lives in one X
// window, so X tools cannot tell them apart.
//
//   wintool wait CAPTION [SECONDS]   a shown top-level window with that caption
//                                    appears (default 20 s); exit 1 if not
//   wintool gone CAPTION [SECONDS]   no shown window with that caption is left
//   wintool texts CAPTION            "ID<TAB>text" for each control, UTF-8
//   wintool focus CAPTION            the ID of the control holding the keyboard
//                                    focus in that window's thread, then "active"
//                                    or "inactive" for the window itself
//   wintool sysmenu CAPTION ID       the text of item ID in the window's menu
//   wintool menu CAPTION [SECONDS]   a menu of that window is open and takes
//                                    keys (default 20 s); exit 1 if not
//   wintool rows CAPTION             how many rows the host list holds
//   wintool client CAPTION           the window's client area, "WIDTHxHEIGHT"
//   wintool geometry CAPTION         "ID<TAB>class<TAB>left,top,right,bottom" for
//                                    each control, in the window's client pixels
//   wintool close CAPTION            WM_CLOSE to the window, as its close box

#ifndef UNICODE
#define UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <commctrl.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr int kHostListId = 1000;

HWND FindShown(const wchar_t* caption) {
  const HWND hwnd = FindWindowW(nullptr, caption);
  return hwnd && IsWindowVisible(hwnd) ? hwnd : nullptr;
}

std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

// Asked with WM_GETTEXT, which the system carries across processes: for a
// control of another process GetWindowText gives only the text it was made with.
std::wstring TextOf(HWND hwnd) {
  std::wstring text(1024, L'\0');
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, 5000, &length)) {
    length = 0;
  }
  text.resize(length);
  return text;
}

bool WaitFor(const wchar_t* caption, double seconds, bool shown) {
  for (int i = static_cast<int>(seconds * 20); i >= 0; --i) {
    if ((FindShown(caption) != nullptr) == shown) return true;
    Sleep(50);
  }
  return false;
}

int Texts(HWND window) {
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    std::printf("%d\t%s\n", static_cast<short>(GetDlgCtrlID(c)), Utf8(TextOf(c)).c_str());
  }
  return 0;
}

int Geometry(HWND window) {
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[64] = {};
    GetClassNameW(c, cls, 64);
    RECT r{};
    GetWindowRect(c, &r);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
    std::printf("%d\t%s\t%ld,%ld,%ld,%ld\n", static_cast<short>(GetDlgCtrlID(c)), Utf8(cls).c_str(), r.left,
                r.top, r.right, r.bottom);
  }
  return 0;
}

int Focus(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return 1;
  const int id = info.hwndFocus ? static_cast<short>(GetDlgCtrlID(info.hwndFocus)) : 0;
  std::printf("%d %s\n", id, info.hwndActive == window ? "active" : "inactive");
  return 0;
}

// Polled: a menu is open once its owner's thread enters menu mode, and only
// then do keys go to the menu rather than the window.
bool WaitForMenu(const wchar_t* caption, double seconds) {
  for (int i = static_cast<int>(seconds * 20); i >= 0; --i) {
    if (const HWND window = FindShown(caption)) {
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
          ((info.flags & GUI_INMENUMODE) != 0 || info.hwndMenuOwner != nullptr)) {
        return true;
      }
    }
    Sleep(50);
  }
  return false;
}

int SysMenuItem(HWND window, unsigned id) {
  const HMENU menu = GetSystemMenu(window, FALSE);
  if (!menu) return 1;
  wchar_t text[256] = {};
  if (GetMenuStringW(menu, id, text, 256, MF_BYCOMMAND) <= 0) return 1;
  std::printf("%s\n", Utf8(text).c_str());
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in \n, as the shell reads them
  const std::wstring command = argv[1];
  const wchar_t* caption = argv[2];
  const double seconds = argc > 3 ? std::wcstod(argv[3], nullptr) : 20.0;
  if (command == L"wait") return WaitFor(caption, seconds, true) ? 0 : 1;
  if (command == L"gone") return WaitFor(caption, seconds, false) ? 0 : 1;
  if (command == L"menu") return WaitForMenu(caption, seconds) ? 0 : 1;

  const HWND window = FindShown(caption);
  if (!window) {
    std::fprintf(stderr, "wintool: no shown window \"%s\"\n", Utf8(caption).c_str());
    return 1;
  }
  if (command == L"texts") return Texts(window);
  if (command == L"focus") return Focus(window);
  if (command == L"geometry") return Geometry(window);
  if (command == L"sysmenu" && argc > 3) return SysMenuItem(window, std::wcstoul(argv[3], nullptr, 0));
  if (command == L"client") {
    RECT client{};
    if (!GetClientRect(window, &client)) return 1;
    std::printf("%ldx%ld\n", client.right - client.left, client.bottom - client.top);
    return 0;
  }
  if (command == L"close") return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
  if (command == L"rows") {
    std::printf("%d\n", static_cast<int>(SendMessageW(GetDlgItem(window, kHostListId), LVM_GETITEMCOUNT, 0, 0)));
    return 0;
  }
  return 2;
}
