// The interface snapshot (see interfaces.h).

#include "platform/linux/interfaces.h"

#include <arpa/inet.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/linux/netlink.h"

namespace platform::linux_net {
namespace {

// Appends one Link for an RTM_NEWLINK message; other types, and messages too short to hold an
// ifinfomsg, add nothing. Links land here in dump order, and ReadInterfaces sorts them afterwards.
void ParseLink(const nlmsghdr& h, std::vector<Link>& links) {
  if (h.nlmsg_type != RTM_NEWLINK || h.nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg))) return;
  const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(&h));
  Link link;
  link.index = info->ifi_index;
  link.arpType = info->ifi_type;
  link.flags = info->ifi_flags;
  // RTA_NEXT subtracts each attribute's aligned size from len, and RTA_OK ends the walk once the
  // rest cannot hold another. Signed, since padding can take it below zero.
  int len = static_cast<int>(IFLA_PAYLOAD(&h));
  for (const rtattr* a = IFLA_RTA(info); RTA_OK(a, len); a = RTA_NEXT(a, len)) {
    const auto* data = static_cast<const char*>(RTA_DATA(a));
    size_t size = RTA_PAYLOAD(a);
    switch (a->rta_type) {
      case IFLA_IFNAME:
        // Stops at the zero byte or at the attribute's end, so a name without a terminator is not
        // read past its payload.
        link.name.assign(data, strnlen(data, size));
        break;
      case IFLA_ADDRESS:
        // Kept at whatever length the kernel gives, so readers check for 6 bytes before they treat
        // it as a MAC.
        link.hwAddress.assign(data, data + size);
        break;
      case IFLA_LINKINFO: {
        // The nest gets its own remaining length; the outer walk still needs len untouched.
        int nestedLen = static_cast<int>(size);
        for (const rtattr* n = static_cast<const rtattr*>(RTA_DATA(a)); RTA_OK(n, nestedLen);
             n = RTA_NEXT(n, nestedLen)) {
          if (n->rta_type != IFLA_INFO_KIND) continue;
          const auto* kind = static_cast<const char*>(RTA_DATA(n));
          link.kind.assign(kind, strnlen(kind, RTA_PAYLOAD(n)));
        }
        break;
      }
      default:
        break;
    }
  }
  links.push_back(std::move(link));
}

void ParseAddress(const nlmsghdr& h, std::vector<Ipv4Address>& addresses) {
  if (h.nlmsg_type != RTM_NEWADDR || h.nlmsg_len < NLMSG_LENGTH(sizeof(ifaddrmsg))) return;
  const auto* info = static_cast<const ifaddrmsg*>(NLMSG_DATA(&h));
  if (info->ifa_family != AF_INET) return;
  const void* local = nullptr;
  const void* address = nullptr;
  int len = static_cast<int>(IFA_PAYLOAD(&h));
  for (const rtattr* a = IFA_RTA(info); RTA_OK(a, len); a = RTA_NEXT(a, len)) {
    // Too short for the four bytes copied below.
    if (RTA_PAYLOAD(a) < sizeof(in_addr)) continue;
    if (a->rta_type == IFA_LOCAL) local = RTA_DATA(a);
    if (a->rta_type == IFA_ADDRESS) address = RTA_DATA(a);
  }
  // On point-to-point links IFA_ADDRESS is the peer; our own address is IFA_LOCAL.
  const void* own = local != nullptr ? local : address;
  // Without either attribute there is no address to record.
  if (own == nullptr) return;
  uint32_t value;
  // Copied out, as attribute data is bytes with no uint32_t object behind them. ntohl then turns
  // the bytes 192, 168, 1, 5 into 0xC0A80105.
  std::memcpy(&value, own, sizeof value);
  addresses.push_back({static_cast<int>(info->ifa_index), ntohl(value), info->ifa_prefixlen});
}

}  // namespace

// A binary search, so links must be sorted by index, as ReadInterfaces leaves them. Returns null
// for an unknown index; the pointer lasts only until links changes.
const Link* InterfaceSnapshot::LinkByIndex(int index) const {
  auto it = std::lower_bound(links.begin(), links.end(), index,
                             [](const Link& link, int i) { return link.index < i; });
  return it != links.end() && it->index == index ? &*it : nullptr;
}

Status ReadInterfaces(InterfaceSnapshot& out) {
  // NetlinkDump may run a dump more than once, so the reset empties the list before each pass;
  // otherwise links would appear twice.
  Status status = NetlinkDump(
      RTM_GETLINK, AF_UNSPEC, [&] { out.links.clear(); },
      [&](const nlmsghdr& h) { ParseLink(h, out.links); });
  // On failure `out` may hold a partial, unsorted list, so callers must not use it unless the
  // status is ok.
  if (!status.ok()) return status;
  status = NetlinkDump(
      RTM_GETADDR, AF_INET, [&] { out.addresses.clear(); },
      [&](const nlmsghdr& h) { ParseAddress(h, out.addresses); });
  if (!status.ok()) return status;
  // The link dump follows the kernel's hash buckets, not index order.
  std::sort(out.links.begin(), out.links.end(),
            [](const Link& a, const Link& b) { return a.index < b.index; });
  return Status();
}

}  // namespace platform::linux_net
