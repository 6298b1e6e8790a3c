// Error texts, the adapter list buffer and Winsock sessions for the Windows
// platform files (see win_support.h).

#include "platform/windows/win_support.h"

#include <ws2tcpip.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "text/win32/utf16.h"

namespace platform {

bool IsAccessDenied(const Status& status) {
  return !status.ok() && (status.code() == ERROR_ACCESS_DENIED || status.code() == WSAEACCES);
}

}  // namespace platform

namespace platform::win {

Status Failure(std::string call, DWORD code) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = length > 0 && text ? std::wstring(text, length) : std::wstring();
  if (text) LocalFree(text);
  // The system's texts end in a line break.
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
    wide.pop_back();
  std::string reason = wide.empty() ? "error " + std::to_string(code) : NarrowAnsi(wide);
  return Status::Failure(std::move(call), std::move(reason), static_cast<int>(code));
}

Status AdaptersInfo::Load() {
  ULONG size = 16 * 1024;
  for (int attempt = 0; attempt < 4; ++attempt) {
    m_buffer.assign(size, 0);
    ULONG result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(m_buffer.data()), &size);
    if (result == ERROR_SUCCESS) return {};
    if (result != ERROR_BUFFER_OVERFLOW) {
      m_buffer.clear();
      // No adapters at all is an empty list, not a failure.
      return result == ERROR_NO_DATA ? Status() : Failure("GetAdaptersInfo", result);
    }
  }
  // The list grew between every two calls.
  m_buffer.clear();
  return Failure("GetAdaptersInfo", ERROR_BUFFER_OVERFLOW);
}

uint32_t ParseDotted(const char* text) {
  in_addr address{};
  if (text == nullptr || inet_pton(AF_INET, text, &address) != 1) return 0;
  return ntohl(address.s_addr);
}

WinsockSession::WinsockSession() {
  WSADATA data{};
  int result = WSAStartup(MAKEWORD(2, 2), &data);
  if (result != 0) {
    m_status = Failure("WSAStartup", static_cast<DWORD>(result));
  } else {
    m_started = true;
  }
}

WinsockSession::~WinsockSession() {
  if (m_started) WSACleanup();
}

}  // namespace platform::win
