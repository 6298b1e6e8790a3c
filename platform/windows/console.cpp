// The standard streams on Windows (platform/console.h): wide text to a
// console, UTF-8 bytes to anything else.

#include "platform/console.h"

#include <string>

#include "platform/windows/win_support.h"
#include "text/win32/utf16.h"

namespace platform {
namespace {

HANDLE Handle(Stream stream) { return GetStdHandle(stream == Stream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// How a write fails once the reader has gone: a Windows pipe being closed
// (ERROR_NO_DATA) or gone (ERROR_BROKEN_PIPE); under Wine, a Unix pipe's
// EPIPE (ERROR_PIPE_NOT_CONNECTED).
bool ReaderLeft(DWORD error) {
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace

void PrepareConsole() {}

WriteResult WriteStream(Stream stream, std::string_view utf8) {
  const HANDLE handle = Handle(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return WriteResult::kFailed;
  if (IsConsole(handle)) {
    std::wstring wide = WideUtf8(utf8);
    std::wstring_view left = wide;
    while (!left.empty()) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(left.size(), 16 * 1024));
      if (!WriteConsoleW(handle, left.data(), chunk, &written, nullptr) || written == 0) return WriteResult::kFailed;
      left.remove_prefix(written);
    }
    return WriteResult::kWritten;
  }
  while (!utf8.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(utf8.size(), 1 << 20));
    if (!WriteFile(handle, utf8.data(), chunk, &written, nullptr))
      return ReaderLeft(GetLastError()) ? WriteResult::kClosed : WriteResult::kFailed;
    utf8.remove_prefix(written);
  }
  return WriteResult::kWritten;
}

// A pipe's closed far end shows only when a write fails.
bool StreamReaderGone(Stream /*stream*/) { return false; }

bool IsTerminal(Stream stream) { return IsConsole(Handle(stream)); }

}  // namespace platform
