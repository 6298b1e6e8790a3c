// Our links, own addresses and the main routing table as rtnetlink gives
// them, for the ARP engines (see arp_linux.h); which route carries a target
// is platform/route_choice.h's decision.

#include <arpa/inet.h>
#include <net/if_arp.h>
#include <net/if.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/linux/arp_linux.h"
#include "platform/linux/netlink.h"

namespace platform::linux_arp {
namespace {

uint32_t MaskOf(unsigned length) {
  return length == 0 ? 0 : ~uint32_t{0} << (32 - std::min(length, 32u));
}

bool SpeaksArp(const linux_net::Link& link) {
  return link.hwAddress.size() == 6 && (link.flags & IFF_NOARP) == 0 &&
         (link.flags & IFF_LOOPBACK) == 0 &&
         (link.arpType == ARPHRD_ETHER || link.arpType == ARPHRD_IEEE802);
}

}  // namespace

void LocalLinks::Load() {
  m_arpLinks.clear();
  // A failed read leaves no links: every target is silent.
  if (!linux_net::ReadInterfaces(m_interfaces).ok()) m_interfaces = {};
  std::vector<int> arpLinks;
  for (const linux_net::Link& link : m_interfaces.links) {
    if (!SpeaksArp(link)) continue;
    ArpLink entry{link.index, {}};
    std::copy_n(link.hwAddress.begin(), 6, entry.mac.begin());
    m_arpLinks.push_back(entry);
    arpLinks.push_back(link.index);
  }
  std::vector<LinkAddress> addresses;
  for (const linux_net::Ipv4Address& entry : m_interfaces.addresses)
    addresses.push_back({entry.index, entry.address, MaskOf(entry.prefix)});

  std::vector<platform::Route> routes;
  const Status read = ReadMainRoutes(routes);
  m_routes = ArpRoutes(std::move(arpLinks), std::move(addresses),
                       read.ok() ? std::optional(std::move(routes)) : std::nullopt);
}

std::vector<std::pair<uint32_t, MacAddress>> LocalLinks::OwnAddresses() const {
  std::vector<std::pair<uint32_t, MacAddress>> own;
  for (const linux_net::Ipv4Address& entry : m_interfaces.addresses) {
    MacAddress mac{};
    if (const linux_net::Link* link = m_interfaces.LinkByIndex(entry.index);
        link != nullptr && link->hwAddress.size() >= 6)
      std::copy_n(link->hwAddress.begin(), 6, mac.begin());
    own.emplace_back(entry.address, mac);
  }
  return own;
}

const MacAddress& LocalLinks::MacOf(int ifindex) const {
  static const MacAddress kNone{};
  for (const ArpLink& link : m_arpLinks)
    if (link.ifindex == ifindex) return link.mac;
  return kNone;
}

bool LocalLinks::Carries(int ifindex) { return m_carrier.Carries(ifindex, MonotonicNs()); }

bool LocalLinks::ReadCarrier(int ifindex) {
  // IFF_RUNNING is the operational state: clear without carrier, and while
  // the link waits for its lower layer. Unanswered, the sends will tell.
  const std::optional<unsigned> flags = m_linkQuery.AskLinkFlags(ifindex);
  return !flags || ((*flags & IFF_UP) != 0 && (*flags & IFF_RUNNING) != 0);
}

bool LocalLinks::Route(uint32_t target, int& ifindex, uint32_t& source) const {
  return m_routes.Reach(target, ifindex, source);
}

}  // namespace platform::linux_arp
