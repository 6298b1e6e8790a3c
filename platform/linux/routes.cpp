// The main IPv4 routing table as rtnetlink dumps it (platform/route_choice.h).

#include <arpa/inet.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/linux/netlink.h"
#include "platform/route_choice.h"

namespace platform {
namespace {

uint32_t MaskOf(unsigned length) {
  return length == 0 ? 0 : ~uint32_t{0} << (32 - std::min(length, 32u));
}

// One route message of the dump, when it belongs to the main IPv4 table.
std::optional<Route> ReadRoute(const nlmsghdr& h) {
  if (h.nlmsg_type != RTM_NEWROUTE || h.nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg))) return std::nullopt;
  const auto* message = static_cast<const rtmsg*>(NLMSG_DATA(&h));
  if (message->rtm_family != AF_INET) return std::nullopt;
  uint32_t table = message->rtm_table;
  Route route;
  route.mask = MaskOf(message->rtm_dst_len);
  bool gateway = false;
  int length = static_cast<int>(RTM_PAYLOAD(&h));
  for (auto* attr = RTM_RTA(message); RTA_OK(attr, length); attr = RTA_NEXT(attr, length)) {
    uint32_t value = 0;
    if (RTA_PAYLOAD(attr) >= sizeof value) std::memcpy(&value, RTA_DATA(attr), sizeof value);
    switch (attr->rta_type) {
      case RTA_TABLE: table = value; break;
      case RTA_DST: route.network = ntohl(value); break;
      case RTA_OIF: route.link = static_cast<int>(value); break;
      case RTA_PREFSRC: route.source = ntohl(value); break;
      case RTA_PRIORITY: route.metric = value; break;
      case RTA_GATEWAY:
      case RTA_MULTIPATH:
      case RTA_VIA: gateway = true; break;
      default: break;
    }
  }
  if (table != RT_TABLE_MAIN) return std::nullopt;
  route.direct = message->rtm_type == RTN_UNICAST && !gateway;
  route.network &= route.mask;
  return route;
}

}  // namespace

Status ReadMainRoutes(std::vector<Route>& out) {
  out.clear();
  return linux_net::NetlinkDump(
      RTM_GETROUTE, AF_INET, [&] { out.clear(); },
      [&](const nlmsghdr& h) {
        if (std::optional<Route> route = ReadRoute(h)) out.push_back(*route);
      });
}

}  // namespace platform
