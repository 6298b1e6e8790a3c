// Error texts, code page conversions, the adapter list buffer and Winsock
// sessions for the Windows platform files (see win_support.h).

#include "platform/windows/win_support.h"

#include <ws2tcpip.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform::win {

namespace {

std::string FromWide(UINT codePage, std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), length, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::wstring ToWide(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int chars = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (chars <= 0) return {};
  std::wstring wide(static_cast<size_t>(chars), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), chars);
  return wide;
}

}  // namespace

std::string WideToAnsi(std::wstring_view wide) { return FromWide(CP_ACP, wide); }

std::string WideToUtf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }

std::wstring Utf8ToWide(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }

std::string AnsiToUtf8(std::string_view ansi) { return WideToUtf8(ToWide(CP_ACP, ansi)); }

}  // namespace platform::win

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
  std::string reason = wide.empty() ? "error " + std::to_string(code) : WideToAnsi(wide);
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
