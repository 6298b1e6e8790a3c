// Our adapters' addresses and prefixes and the forwarding table, for the
// Windows ARP engines (see arp_win.h).

#include <algorithm>
#include <cstddef>
#include <cstdint>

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

}  // namespace

void LocalLinks::Load() {
  m_own.clear();
  m_prefixes.clear();
  m_routes.clear();
  // A failed read leaves no links: every target is silent.
  win::AdaptersInfo list;
  if (!list.Load().ok()) return;
  for (const IP_ADAPTER_INFO* adapter = list.First(); adapter; adapter = adapter->Next) {
    MacAddress mac{};
    std::copy_n(adapter->Address, std::min<size_t>(adapter->AddressLength, mac.size()), mac.begin());
    for (const IP_ADDR_STRING* entry = &adapter->IpAddressList; entry; entry = entry->Next) {
      const uint32_t address = win::ParseDotted(entry->IpAddress.String);
      if (address == 0) continue;
      m_own.emplace_back(address, mac);
      const uint32_t mask = win::ParseDotted(entry->IpMask.String);
      if (SpeaksArp(*adapter) && mask != 0) m_prefixes.push_back({address & mask, mask});
    }
  }

  std::vector<unsigned char> buffer(16 * 1024);
  ULONG size = static_cast<ULONG>(buffer.size());
  DWORD result = ERROR_INSUFFICIENT_BUFFER;
  for (int attempt = 0; attempt < 4 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
    buffer.resize(size);
    result = GetIpForwardTable(reinterpret_cast<MIB_IPFORWARDTABLE*>(buffer.data()), &size, FALSE);
  }
  // Without the table, the prefixes alone decide.
  if (result != NO_ERROR) return;
  const auto* table = reinterpret_cast<const MIB_IPFORWARDTABLE*>(buffer.data());
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_IPFORWARDROW& row = table->table[i];
    const uint32_t nextHop = ntohl(row.dwForwardNextHop);
    // On-link routes name no next hop, or our own address on that link.
    const bool ours = std::any_of(m_own.begin(), m_own.end(), [&](const auto& own) { return own.first == nextHop; });
    const bool gateway = nextHop != 0 && !ours && row.dwForwardType != MIB_IPROUTE_TYPE_DIRECT;
    const uint32_t mask = ntohl(row.dwForwardMask);
    m_routes.push_back({ntohl(row.dwForwardDest) & mask, mask, row.dwForwardMetric1, gateway});
  }
  std::stable_sort(m_routes.begin(), m_routes.end(), [](const Route& a, const Route& b) {
    return a.mask != b.mask ? a.mask > b.mask : a.metric < b.metric;
  });
}

bool LocalLinks::OnLink(uint32_t target) const {
  const bool inPrefix = std::any_of(m_prefixes.begin(), m_prefixes.end(),
                                    [&](const Prefix& p) { return (target & p.mask) == p.network; });
  if (!inPrefix) return false;
  for (const Route& route : m_routes)
    if ((target & route.mask) == route.network) return !route.gateway;
  return true;
}

}  // namespace platform::win_arp
