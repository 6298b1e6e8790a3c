#pragma once
// The local network adapters as the adapter panel shows them: every adapter
// but the loopback, in interface index order.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
  std::string name;         // interface name, e.g. "enp3s0"
  std::string description;  // model, driver, link kind or name, whichever is known first
  std::array<uint8_t, 6> mac{};  // first 6 bytes of the hardware address, zeros if none
  uint32_t type = kAdapterOther;
  // IPv4 addresses in the system's order; one "0.0.0.0"/"0.0.0.0" entry when it has none.
  std::vector<AdapterAddress> addresses;
};

using AdapterList = std::vector<AdapterInfo>;

// Reads the adapter list of the current network namespace.
Status GetAdapters(AdapterList& out);

}  // namespace platform
