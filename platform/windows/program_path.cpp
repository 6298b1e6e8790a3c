// The running program's file on Windows, as the loader found it.

#include "platform/program_path.h"

#include "platform/windows/win_support.h"
#include "text/win32/utf16.h"

namespace platform {

std::string ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return NarrowUtf8(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace platform
