// The application's Win32 side: common controls 6 (through the manifest),
// the UI thread's hand-off window, and the program's name and path from
// GetModuleFileNameW. The dialog font's name needs no substitution here:
// the system maps "宋体" itself.

#include "framework/app.h"
#include "framework/win32/win32_backend.h"

#include <cstddef>

namespace {

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);  // truncated: a long path
  }
}

}  // namespace

int CWinApp::Run(int& /*argc*/, char** /*argv*/) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES |
                                                                         ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  EnsureUiThreadWindow();
  InitInstance();
  // Everything ran inside the modal dialog's loop; there is no other.
  return 0;
}

std::string AfxGetAppName() {
  const std::wstring path = ModulePath();
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0) name.resize(dot);
  return NarrowUtf8(name);
}

std::string AfxGetAppPath936() { return Narrow936(ModulePath()); }
