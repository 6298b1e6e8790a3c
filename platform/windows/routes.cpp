// The IPv4 forwarding table as the IP Helper API gives it (platform/route_choice.h).

// ws2tcpip.h before iphlpapi.h, or the interface rows (netioapi.h) stay undeclared.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/route_choice.h"
#include "platform/windows/arp_win.h"
#include "platform/windows/win_support.h"

namespace platform {
namespace win_arp {

std::optional<std::vector<Route>> ReadRoutes(const std::vector<LinkAddress>& own) {
  std::vector<unsigned char> buffer(16 * 1024);
  ULONG size = static_cast<ULONG>(buffer.size());
  DWORD result = ERROR_INSUFFICIENT_BUFFER;
  for (int attempt = 0; attempt < 4 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
    buffer.resize(size);
    result = GetIpForwardTable(reinterpret_cast<MIB_IPFORWARDTABLE*>(buffer.data()), &size, FALSE);
  }
  if (result != NO_ERROR) return std::nullopt;
  std::vector<Route> routes;
  const auto* table = reinterpret_cast<const MIB_IPFORWARDTABLE*>(buffer.data());
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_IPFORWARDROW& row = table->table[i];
    const uint32_t nextHop = ntohl(row.dwForwardNextHop);
    // On-link routes name no next hop, or our own address on that link.
    const bool ours = std::any_of(own.begin(), own.end(), [&](const LinkAddress& a) { return a.address == nextHop; });
    const bool gateway = nextHop != 0 && !ours && row.dwForwardType != MIB_IPROUTE_TYPE_DIRECT;
    const uint32_t mask = ntohl(row.dwForwardMask);
    routes.push_back({ntohl(row.dwForwardDest) & mask, mask, row.dwForwardMetric1,
                      static_cast<int>(row.dwForwardIfIndex), 0, !gateway});
  }
  return routes;
}

}  // namespace win_arp

Status ReadMainRoutes(std::vector<Route>& out) {
  out.clear();
  win::AdaptersInfo list;
  if (Status read = list.Load(); !read.ok()) return read;
  std::vector<LinkAddress> own;
  for (const IP_ADAPTER_INFO* adapter = list.First(); adapter; adapter = adapter->Next)
    for (const IP_ADDR_STRING* entry = &adapter->IpAddressList; entry; entry = entry->Next)
      if (const uint32_t address = win::ParseDotted(entry->IpAddress.String); address != 0)
        own.push_back({static_cast<int>(adapter->Index), address, win::ParseDotted(entry->IpMask.String)});
  std::optional<std::vector<Route>> routes = win_arp::ReadRoutes(own);
  if (!routes) return Status::Failure("GetIpForwardTable", "the forwarding table could not be read");
  out = std::move(*routes);
  return Status();
}

}  // namespace platform
