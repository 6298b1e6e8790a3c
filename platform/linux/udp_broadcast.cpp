// Linux implementation of the one-shot UDP broadcast (platform/udp_broadcast.h).
//
// Linux routes 255.255.255.255 like any other destination, so on a machine
// without a default route sendto fails with ENETUNREACH, where the original
// platform sends anyway. Then the datagram is sent once more, this time with
// IP_PKTINFO naming the outgoing adapter: the kernel needs no route for a
// limited broadcast with a fixed output interface, and the first attempt put
// nothing on the wire, so exactly one datagram still leaves.

#include "platform/udp_broadcast.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/linux/interfaces.h"
#include "platform/posix/owned_fd.h"

namespace platform {
namespace {

// The interface index of the first up, non-loopback, broadcast-capable
// adapter with an IPv4 address, in index order; 0 when there is none.
unsigned FirstBroadcastAdapter() {
  linux_net::InterfaceSnapshot snapshot;
  if (!linux_net::ReadInterfaces(snapshot).ok()) return 0;
  for (const linux_net::Link& link : snapshot.links) {  // index order
    const unsigned flags = link.flags;
    if (!(flags & IFF_UP) || (flags & IFF_LOOPBACK) || !(flags & IFF_BROADCAST)) continue;
    for (const linux_net::Ipv4Address& address : snapshot.addresses)
      if (address.index == link.index) return static_cast<unsigned>(link.index);
  }
  return 0;
}

ssize_t SendThrough(int fd, std::span<const uint8_t> payload, const sockaddr_in& to,
                    unsigned ifindex) {
  iovec iov{const_cast<uint8_t*>(payload.data()), payload.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr msg{};
  msg.msg_name = const_cast<sockaddr_in*>(&to);
  msg.msg_namelen = sizeof to;
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  cmsghdr* cmsg = CMSG_FIRSTHDR(&msg);
  cmsg->cmsg_level = IPPROTO_IP;
  cmsg->cmsg_type = IP_PKTINFO;
  cmsg->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
  in_pktinfo info{};
  info.ipi_ifindex = static_cast<int>(ifindex);
  std::memcpy(CMSG_DATA(cmsg), &info, sizeof info);
  return sendmsg(fd, &msg, 0);
}

}  // namespace

Status SendUdpBroadcast(std::span<const uint8_t> payload, uint16_t port) {
  const posix::OwnedFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return Status::FromErrno("socket", errno);

  const int on = 1;
  if (setsockopt(fd.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
    return Status::FromErrno("setsockopt(SO_BROADCAST)", errno);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  if (sendto(fd.get(), payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) >= 0)
    return {};
  const int code = errno;
  const unsigned ifindex = code == ENETUNREACH ? FirstBroadcastAdapter() : 0;
  if (ifindex == 0) return Status::FromErrno("sendto", code);
  if (SendThrough(fd.get(), payload, to, ifindex) < 0) return Status::FromErrno("sendmsg", errno);
  return {};
}

}  // namespace platform
