// Linux's datagram send (platform/udp_broadcast.h).
//
// Linux routes 255.255.255.255 like any other destination, so without a
// default route sendto fails with ENETUNREACH. A send through a chosen
// adapter names it with IP_PKTINFO: the kernel needs no route for a
// broadcast with a fixed output interface, and takes the given source.

#include "platform/udp_broadcast.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/posix/owned_fd.h"

namespace platform {
namespace {

ssize_t SendThrough(int fd, std::span<const uint8_t> payload, const sockaddr_in& to, const BroadcastSource& via) {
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
  info.ipi_ifindex = via.index;
  info.ipi_spec_dst.s_addr = htonl(via.address);
  std::memcpy(CMSG_DATA(cmsg), &info, sizeof info);
  return sendmsg(fd, &msg, 0);
}

}  // namespace

Status SendUdpDatagram(std::span<const uint8_t> payload, uint32_t to, uint16_t port, const BroadcastSource* via) {
  const posix::OwnedFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return Status::FromErrno("socket", errno);
  const int on = 1;
  if (setsockopt(fd.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
    return Status::FromErrno("setsockopt(SO_BROADCAST)", errno);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(to);
  if (via) {
    if (SendThrough(fd.get(), payload, address, *via) < 0) return Status::FromErrno("sendmsg", errno);
    return {};
  }
  if (sendto(fd.get(), payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&address),
             sizeof address) < 0)
    return Status::FromErrno("sendto", errno);
  return {};
}

bool IsNoRoute(const Status& status) { return status.code() == ENETUNREACH; }

}  // namespace platform
