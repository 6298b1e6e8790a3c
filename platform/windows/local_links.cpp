// Our adapters' addresses and the forwarding table as the IP Helper API
// gives them, for the Windows ARP engines (see arp_win.h); which route
// carries a target is platform/route_choice.h's decision.

// ws2tcpip.h before iphlpapi.h, or the interface rows (netioapi.h) stay undeclared.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/windows/arp_win.h"
#include "platform/windows/win_support.h"

namespace platform::win_arp {
namespace {

// Links that resolve IPv4 with ARP: a 6-byte hardware address, and not a
// loopback or a point-to-point link.
bool SpeaksArp(const IP_ADAPTER_INFO& adapter) {
  return adapter.AddressLength == 6 && adapter.Type != MIB_IF_TYPE_LOOPBACK &&
         adapter.Type != MIB_IF_TYPE_PPP && adapter.Type != MIB_IF_TYPE_SLIP &&
         adapter.Type != IF_TYPE_TUNNEL;
}

// Whether adapter `link` can carry frames: operational, and not known to
// have lost its medium (Wine, which reports up for every link the system
// set up, still reads the medium's carrier). Unreadable, the sends will tell.
bool ReadCarrier(int link) {
  MIB_IF_ROW2 row{};
  row.InterfaceIndex = static_cast<NET_IFINDEX>(link);
  if (GetIfEntry2(&row) != NO_ERROR) return true;
  return row.OperStatus == IfOperStatusUp && row.MediaConnectState != MediaConnectStateDisconnected;
}

}  // namespace

LocalLinks::LocalLinks() : m_carrier(ReadCarrier) {}

void LocalLinks::Load() {
  m_own.clear();
  m_routes = {};
  // A failed read leaves no links: every target is silent.
  win::AdaptersInfo list;
  if (!list.Load().ok()) return;
  std::vector<int> arpLinks;
  std::vector<LinkAddress> addresses;
  for (const IP_ADAPTER_INFO* adapter = list.First(); adapter; adapter = adapter->Next) {
    const int link = static_cast<int>(adapter->Index);
    if (SpeaksArp(*adapter)) arpLinks.push_back(link);
    MacAddress mac{};
    std::copy_n(adapter->Address, std::min<size_t>(adapter->AddressLength, mac.size()), mac.begin());
    for (const IP_ADDR_STRING* entry = &adapter->IpAddressList; entry; entry = entry->Next) {
      const uint32_t address = win::ParseDotted(entry->IpAddress.String);
      if (address == 0) continue;
      m_own.emplace_back(address, mac);
      addresses.push_back({link, address, win::ParseDotted(entry->IpMask.String)});
    }
  }
  std::optional<std::vector<Route>> routes = ReadRoutes(addresses);
  m_routes = ArpRoutes(std::move(arpLinks), std::move(addresses), std::move(routes));
}

bool LocalLinks::Carries(uint32_t target) {
  int link = 0;
  uint32_t source = 0;
  return !m_routes.Reach(target, link, source) || m_carrier.Carries(link, MonotonicNs());
}

bool LocalLinks::OnLink(uint32_t target) const {
  int link = 0;
  uint32_t source = 0;
  return m_routes.Reach(target, link, source);
}

}  // namespace platform::win_arp
