#pragma once
// Small pieces every Windows platform file needs: the system's text for an
// error code as a Status, the adapter list as the IP Helper API gives it,
// and a Winsock session that lives as long as one operation. The texts
// platform/ hands out are converted by text/win32/utf16.h.

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform::win {

// The failure of `call` (as Status::call() holds it: a file's name in UTF-8)
// with Win32 or Winsock error `code`, carrying the system's message in the
// ANSI code page: the locale's encoding, as on Linux, which the window
// converts to 936 (LocalToCp936).
Status Failure(std::string call, DWORD code);

// GetAdaptersInfo's list, owned; First() is nullptr when there are none. Its
// texts are the ANSI code page's; addresses are dotted ASCII.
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
