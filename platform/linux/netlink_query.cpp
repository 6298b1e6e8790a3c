// The request/reply exchange behind the route and neighbour lookups (see
// netlink_query.h).

#include "platform/linux/netlink_query.h"

#include <arpa/inet.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace platform::linux_arp {

NetlinkQuery::NetlinkQuery() {
  m_fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (m_fd >= 0) {
    timeval timeout{0, 200000};  // the kernel answers at once; never hang a sweep on it
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
}

NetlinkQuery::~NetlinkQuery() {
  if (m_fd >= 0) close(m_fd);
}

const nlmsghdr* NetlinkQuery::Ask(uint16_t type, const void* body, size_t bodySize,
                                  uint16_t attrType, uint32_t address) {
  if (m_fd < 0 || bodySize > kMaxBody) return nullptr;
  // Header, body and attribute, each at netlink alignment.
  alignas(nlmsghdr) char request[NLMSG_SPACE(kMaxBody) + RTA_SPACE(sizeof(uint32_t))] = {};
  auto* header = reinterpret_cast<nlmsghdr*>(request);
  header->nlmsg_len = NLMSG_LENGTH(NLMSG_ALIGN(bodySize)) + RTA_LENGTH(sizeof(uint32_t));
  header->nlmsg_type = type;
  header->nlmsg_flags = NLM_F_REQUEST;
  header->nlmsg_seq = ++m_seq;
  std::memcpy(NLMSG_DATA(header), body, bodySize);
  auto* attr = reinterpret_cast<rtattr*>(request + NLMSG_LENGTH(NLMSG_ALIGN(bodySize)));
  attr->rta_len = RTA_LENGTH(sizeof(uint32_t));
  attr->rta_type = attrType;
  const uint32_t value = htonl(address);
  std::memcpy(RTA_DATA(attr), &value, sizeof value);
  if (send(m_fd, request, header->nlmsg_len, 0) < 0) return nullptr;

  for (;;) {
    ssize_t got = recv(m_fd, m_buffer, sizeof m_buffer, 0);
    if (got <= 0) return nullptr;
    auto length = static_cast<unsigned>(got);
    for (auto* msg = reinterpret_cast<nlmsghdr*>(m_buffer); NLMSG_OK(msg, length);
         msg = NLMSG_NEXT(msg, length)) {
      if (msg->nlmsg_seq == m_seq) return msg;  // others are late answers to earlier requests
    }
  }
}

}  // namespace platform::linux_arp
