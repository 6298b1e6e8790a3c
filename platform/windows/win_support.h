#pragma once
// Small pieces every Windows platform file needs: the system's text for an
// error code as a Status, text conversions between the ANSI code page and
// code page 936, the adapter list as the IP Helper API gives it, and a
// Winsock session that lives as long as one operation.

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform::win {

// The failure of `call` with Win32 or Winsock error `code`, carrying the
// system's message in the ANSI code page: the locale's encoding, as on Linux,
// which the window converts to 936 (LocalToCp936).
Status Failure(std::string call, DWORD code);

// ANSI code page bytes (what the A functions return) as code page 936 bytes,
// through UTF-16, so the 936 window reads them right on any system language.
std::string AnsiToCp936(std::string_view ansi);
// UTF-16 as ANSI code page bytes.
std::string WideToAnsi(std::wstring_view wide);

// GetAdaptersInfo's list, owned; Adapters() is empty when there are none.
class AdaptersInfo {
 public:
  // ERROR_NO_DATA (no adapters) counts as success.
  Status Load();
  const IP_ADAPTER_INFO* First() const {
    return m_buffer.empty() ? nullptr : reinterpret_cast<const IP_ADAPTER_INFO*>(m_buffer.data());
  }

 private:
  std::vector<unsigned char> m_buffer;
};

// Parses dotted text from an IP_ADDR_STRING; host order, 0 for anything else.
uint32_t ParseDotted(const char* text);

// WSAStartup and WSACleanup around one operation.
class WinsockSession {
 public:
  WinsockSession();
  ~WinsockSession();
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  const Status& status() const { return m_status; }

 private:
  Status m_status;
  bool m_started = false;
};

}  // namespace platform::win
