#pragma once
// One question to the kernel over a NETLINK_ROUTE socket and its answer: a
// request of a fixed body and one 4-byte address attribute, as the route and
// neighbour lookups of the ARP engines send, and the reply message that
// carries the request's sequence number.

#include <linux/netlink.h>

#include <cstddef>
#include <cstdint>

namespace platform::linux_arp {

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

 private:
  int m_fd = -1;
  uint32_t m_seq = 0;
  alignas(nlmsghdr) char m_buffer[4096];
};

}  // namespace platform::linux_arp
