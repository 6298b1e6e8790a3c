// Our links, own addresses and directly reached prefixes, for the ARP engines
// (see arp_linux.h).

#include <arpa/inet.h>
#include <net/if_arp.h>
#include <linux/rtnetlink.h>
#include <net/if.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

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
  m_routes.clear();
  // A failed read leaves no links and no routes: every target is silent.
  if (!linux_net::ReadInterfaces(m_interfaces).ok()) m_interfaces = {};
  for (const linux_net::Link& link : m_interfaces.links) {
    if (!SpeaksArp(link)) continue;
    ArpLink entry{link.index, {}};
    std::copy_n(link.hwAddress.begin(), 6, entry.mac.begin());
    m_arpLinks.push_back(entry);
  }

  linux_net::NetlinkDump(
      RTM_GETROUTE, AF_INET, [&] { m_routes.clear(); },
      [&](const nlmsghdr& h) {
        if (h.nlmsg_type != RTM_NEWROUTE || h.nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg))) return;
        const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(&h));
        if (route->rtm_family != AF_INET) return;
        uint32_t table = route->rtm_table;
        Prefix prefix;
        prefix.length = route->rtm_dst_len;
        prefix.mask = MaskOf(prefix.length);
        bool gateway = false;
        int length = static_cast<int>(RTM_PAYLOAD(&h));
        for (auto* attr = RTM_RTA(route); RTA_OK(attr, length); attr = RTA_NEXT(attr, length)) {
          const void* data = RTA_DATA(attr);
          uint32_t value = 0;
          if (RTA_PAYLOAD(attr) >= sizeof value) std::memcpy(&value, data, sizeof value);
          switch (attr->rta_type) {
            case RTA_TABLE: table = value; break;
            case RTA_DST: prefix.network = ntohl(value); break;
            case RTA_OIF: prefix.ifindex = static_cast<int>(value); break;
            case RTA_PREFSRC: prefix.source = ntohl(value); break;
            case RTA_PRIORITY: prefix.priority = value; break;
            case RTA_GATEWAY:
            case RTA_MULTIPATH:
            case RTA_VIA: gateway = true; break;
            default: break;
          }
        }
        if (table != RT_TABLE_MAIN) return;
        // Unreachable, blackhole and the like stay in the table: they hide
        // wider routes, and nothing is asked behind them.
        prefix.direct = route->rtm_type == RTN_UNICAST && !gateway;
        prefix.network &= prefix.mask;
        m_routes.push_back(prefix);
      });
  std::stable_sort(m_routes.begin(), m_routes.end(), [](const Prefix& a, const Prefix& b) {
    return a.length != b.length ? a.length > b.length : a.priority < b.priority;
  });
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

const LocalLinks::ArpLink* LocalLinks::ArpLinkByIndex(int ifindex) const {
  for (const ArpLink& link : m_arpLinks)
    if (link.ifindex == ifindex) return &link;
  return nullptr;
}

const MacAddress& LocalLinks::MacOf(int ifindex) const {
  static const MacAddress kNone{};
  const ArpLink* link = ArpLinkByIndex(ifindex);
  return link != nullptr ? link->mac : kNone;
}

bool LocalLinks::Route(uint32_t target, int& ifindex, uint32_t& source) const {
  for (const Prefix& prefix : m_routes) {
    if ((target & prefix.mask) != prefix.network) continue;
    if (!prefix.direct || ArpLinkByIndex(prefix.ifindex) == nullptr) return false;
    ifindex = prefix.ifindex;
    source = prefix.source;
    if (source != 0) return true;
    // No preferred source: our address on that link that covers the target,
    // else its first one.
    for (const linux_net::Ipv4Address& entry : m_interfaces.addresses) {
      if (entry.index != ifindex) continue;
      if (source == 0) source = entry.address;
      if (((entry.address ^ target) & MaskOf(entry.prefix)) == 0) {
        source = entry.address;
        break;
      }
    }
    return source != 0;
  }
  return false;
}

}  // namespace platform::linux_arp
