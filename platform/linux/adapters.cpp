// The adapter list on Linux. Links and IPv4 addresses come from the interface
// snapshot of the calling thread's network namespace, so the list is that
// namespace's and the addresses keep the kernel's order. The description,
// and the wireless flag that makes an Ethernet link a Wi-Fi one, come from
// sysfs by way of adapter_description.h.

#include "platform/adapters.h"

#include <arpa/inet.h>
#include <linux/if_arp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>

#include "platform/linux/adapter_description.h"
#include "platform/linux/interfaces.h"

namespace platform {
namespace {

using linux_net::Link;

std::string PrefixToMask(unsigned prefix) {
  uint32_t bits = prefix == 0 ? 0 : ~uint32_t{0} << (32 - std::min(prefix, 32u));
  in_addr mask{htonl(bits)};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &mask, text, sizeof text);
  return text;
}

std::string DottedText(uint32_t hostOrder) {
  in_addr address{htonl(hostOrder)};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

uint32_t TypeOf(const Link& link, bool wireless) {
  switch (link.arpType) {
    case ARPHRD_ETHER:
      return wireless ? kAdapterWireless : kAdapterEthernet;
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
      return kAdapterWireless;
    case ARPHRD_LOOPBACK:
      return kAdapterLoopback;
    case ARPHRD_PPP:
      return kAdapterPpp;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
    case ARPHRD_SLIP6:
    case ARPHRD_CSLIP6:
      return kAdapterSlip;
    case ARPHRD_IEEE802_TR:
      return kAdapterTokenRing;
    case ARPHRD_FDDI:
      return kAdapterFddi;
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case ARPHRD_IP6GRE:
    case ARPHRD_NONE:  // tun and wireguard
      return kAdapterTunnel;
    default:
      return kAdapterOther;
  }
}

}  // namespace

Status GetAdapters(AdapterList& out) {
  out.clear();
  linux_net::InterfaceSnapshot snapshot;
  Status status = linux_net::ReadInterfaces(snapshot);
  if (!status.ok()) return status;

  std::map<int, std::vector<AdapterAddress>> addresses;
  for (const linux_net::Ipv4Address& entry : snapshot.addresses)
    addresses[entry.index].push_back({DottedText(entry.address), PrefixToMask(entry.prefix)});

  for (const Link& link : snapshot.links) {
    if (link.arpType == ARPHRD_LOOPBACK) continue;
    linux_net::AdapterDescription description = linux_net::DescribeAdapter(link);
    AdapterInfo info;
    info.name = link.name;
    info.description = std::move(description.text);
    std::copy_n(link.hwAddress.begin(), std::min<size_t>(link.hwAddress.size(), info.mac.size()),
                info.mac.begin());
    info.type = TypeOf(link, description.wireless);
    auto found = addresses.find(link.index);
    if (found != addresses.end()) info.addresses = std::move(found->second);
    if (info.addresses.empty()) info.addresses.push_back({"0.0.0.0", "0.0.0.0"});
    info.index = link.index;
    info.up = (link.flags & IFF_UP) != 0;
    info.broadcast = (link.flags & IFF_BROADCAST) != 0;
    out.push_back(std::move(info));
  }
  return Status();
}

}  // namespace platform
