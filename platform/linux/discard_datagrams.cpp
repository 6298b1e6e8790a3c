// Datagrams that set off the kernel's resolution, and the targets' own
// answers to them (see discard_datagrams.h).

#include "platform/linux/discard_datagrams.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace platform::linux_arp {
namespace {

constexpr uint16_t kDiscardPort = 9;
constexpr int kSockets = 4;

// Whether `error` from sendto may be an earlier target's ICMP error that
// the socket reported then instead of sending: the next try sends.
bool EarlierAnswer(int error) {
  return error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH || error == EHOSTDOWN ||
         error == EPROTO || error == EACCES;
}

}  // namespace

DiscardDatagrams::DiscardDatagrams() {
  for (int i = 0; i < kSockets; ++i) {
    posix::OwnedFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid()) break;
    int bytes = 1 << 20;  // the system caps it (net.core.wmem_max)
    setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    // Without it the targets' answers are lost; the kernel's verdict still comes.
    int on = 1;
    setsockopt(fd.get(), IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    m_sockets.push_back(std::move(fd));
  }
}

int DiscardDatagrams::Send(uint32_t target) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(kDiscardPort);
  to.sin_addr.s_addr = htonl(target);
  int error = 0;
  for (size_t tried = 0; tried < m_sockets.size(); ++tried) {
    const int fd = m_sockets[m_next].get();
    m_next = (m_next + 1) % m_sockets.size();
    // An empty datagram: the kernel resolves the neighbour before sending it.
    for (int attempt = 0; attempt < 3; ++attempt) {
      // An error that arrived since (IP_RECVERR also keeps the last one
      // pending) would fail this send instead of being read with the rest:
      // taken first, and taken by the failed send when it came in between.
      int pending = 0;
      socklen_t length = sizeof pending;
      getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length);
      if (sendto(fd, "", 0, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return 0;
      error = errno;
      if (!EarlierAnswer(error)) break;
    }
    if (error != EAGAIN && error != ENOBUFS) break;
  }
  return error;
}

void DiscardDatagrams::ReadAnswers(std::vector<uint32_t>& answered) {
  for (const posix::OwnedFd& socket : m_sockets) {
    for (;;) {
      sockaddr_in to{};
      alignas(cmsghdr) char control[512];
      char data[64];
      iovec iov{data, sizeof data};
      msghdr msg{};
      msg.msg_name = &to;
      msg.msg_namelen = sizeof to;
      msg.msg_iov = &iov;
      msg.msg_iovlen = 1;
      msg.msg_control = control;
      msg.msg_controllen = sizeof control;
      if (recvmsg(socket.get(), &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) break;
      for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR ||
            c->cmsg_len < CMSG_LEN(sizeof(sock_extended_err) + sizeof(sockaddr_in)))
          continue;
        sock_extended_err error;
        std::memcpy(&error, CMSG_DATA(c), sizeof error);
        // Errors made here (a failed resolution, a full queue) are not answers.
        if (error.ee_origin != SO_EE_ORIGIN_ICMP) continue;
        sockaddr_in from;
        std::memcpy(&from, reinterpret_cast<const char*>(CMSG_DATA(c)) + sizeof error, sizeof from);
        // Only the target itself: a router or our own kernel speaks for nobody.
        if (from.sin_family != AF_INET || from.sin_addr.s_addr != to.sin_addr.s_addr) continue;
        answered.push_back(ntohl(to.sin_addr.s_addr));
      }
    }
  }
}

void DiscardDatagrams::AddTo(std::vector<pollfd>& fds) const {
  for (const posix::OwnedFd& socket : m_sockets) fds.push_back({socket.get(), 0, 0});
}

}  // namespace platform::linux_arp
