#pragma once
// The one NETLINK_ROUTE client of the Linux layer: a question and its answer
// (neighbour lookups: a fixed body and one 4-byte address attribute), the
// neighbour messages they and the table's events carry, and a dump of a
// whole table (links, addresses, routes), repeated when the kernel says the
// table changed under it.

#include <linux/netlink.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/status.h"

namespace platform::linux_net {

// What the neighbour table says about one IPv4 address.
enum class NeighbourState { kUnknown, kResolving, kFailed, kValid };

// Reads a neighbour message (a reply or an event): the address (host order),
// its MAC when it has one, and its state.
NeighbourState ParseNeighbour(const nlmsghdr* msg, uint32_t& address, std::array<uint8_t, 6>& mac);

class NetlinkQuery {
 public:
  static constexpr size_t kMaxBody = 32;

  // Opens the socket; a query on a socket that failed to open fails.
  NetlinkQuery();
  ~NetlinkQuery();
  NetlinkQuery(const NetlinkQuery&) = delete;
  NetlinkQuery& operator=(const NetlinkQuery&) = delete;

  // Sends `type` with `body` (an rtmsg, ndmsg, ...) followed by the attribute
  // `attrType` holding `address` (host order). Returns the kernel's reply to
  // it, whatever its type, or nullptr when sending fails or no reply comes in
  // time. The reply lives in this object until the next Ask.
  // REQUIRES: bodySize <= kMaxBody
  const nlmsghdr* Ask(uint16_t type, const void* body, size_t bodySize, uint16_t attrType,
                      uint32_t address);
  // The neighbour table's entry for `address` (host order) on link `ifindex`.
  NeighbourState AskNeighbour(uint32_t address, int ifindex, std::array<uint8_t, 6>& mac);

 private:
  int m_fd = -1;
  uint32_t m_seq = 0;
  alignas(nlmsghdr) char m_buffer[4096];
};

// Dumps a table (RTM_GETLINK, RTM_GETADDR, RTM_GETROUTE) of `family` and hands
// every message to `onMessage`. When the kernel marks the dump interrupted by
// a change, `reset` runs and the dump starts over (a few times at most).
Status NetlinkDump(uint16_t type, unsigned char family, const std::function<void()>& reset,
                   const std::function<void(const nlmsghdr&)>& onMessage);

}  // namespace platform::linux_net
