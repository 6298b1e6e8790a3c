#pragma once
// The local network adapters as the adapter panel shows them: every adapter
// but the loopback, in the system's order (on Linux, interface index order).
//
// Texts: names and descriptions are UTF-8, converted here from what the
// system gives (Windows: the ANSI code page, the friendly name UTF-16;
// Linux: the kernel's bytes, kept as they are, which may be invalid UTF-8). The caller converts them for
// display; the adapter panel makes them code page 936, where a character 936
// lacks or a byte that is no UTF-8 becomes '?'. Addresses and masks are
// dotted ASCII. Status texts as platform/status.h says.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mac_address.h"
#include "platform/status.h"

namespace platform {

// Interface-type numbers (IANA ifType), as the panel's type names are keyed.
enum AdapterType : uint32_t {
  kAdapterOther = 1,
  kAdapterEthernet = 6,
  kAdapterTokenRing = 9,
  kAdapterFddi = 15,
  kAdapterPpp = 23,
  kAdapterLoopback = 24,
  kAdapterSlip = 28,
  kAdapterWireless = 71,
  kAdapterTunnel = 131,
};

struct AdapterAddress {
  std::string address;  // dotted text, e.g. "192.168.1.7"
  std::string mask;     // dotted text, e.g. "255.255.255.0"
};

struct AdapterInfo {
  std::string name;         // UTF-8: the interface name ("enp3s0"), on Windows its GUID
  std::string description;  // UTF-8: model, driver, link kind or name, whichever is known first
  MacAddress mac{};  // first 6 bytes of the hardware address, zeros if none
  uint32_t type = kAdapterOther;
  // IPv4 addresses in the system's order; one "0.0.0.0"/"0.0.0.0" entry when it has none.
  std::vector<AdapterAddress> addresses;
  int index = 0;           // the system's interface index
  bool up = false;         // administratively up and, where the system says, connected
  bool broadcast = false;  // the link can carry broadcasts (not point-to-point or a tunnel)
  // UTF-8: the name people know it by where the system has one beside
  // `name` (Windows: the connection's name, "以太网", as ipconfig shows it);
  // empty where `name` is that (Linux).
  std::string friendlyName{};
};

using AdapterList = std::vector<AdapterInfo>;

// The name to show people: the friendly name where there is one, else the name.
const std::string& ShownName(const AdapterInfo& adapter);
// Whether `given` (from a user) names the adapter: its name or its friendly name.
bool NamedBy(const AdapterInfo& adapter, std::string_view given);

// Reads the adapter list of the current network namespace.
Status GetAdapters(AdapterList& out);

}  // namespace platform
