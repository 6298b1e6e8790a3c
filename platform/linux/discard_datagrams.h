#pragma once
// The kernel engine's way to make the kernel ask ARP: an empty UDP datagram
// to a target's discard port, which the kernel holds until it has resolved
// the target. The same datagram is also a question the target itself may
// answer: a host with nothing on that port says so with an ICMP error, and
// the sockets hand such errors back (IP_RECVERR). Only an error whose
// sender is the target itself counts; one the kernel makes locally (no
// answer to its ARP) names our own address and says nothing about the
// target.
//
// Each unresolved neighbour holds its datagram, charged to the sending
// socket's send buffer (about 256 fit in the usual 208 KiB), so the
// datagrams are spread over a few sockets.

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/posix/owned_fd.h"

namespace platform::linux_arp {

class DiscardDatagrams {
 public:
  DiscardDatagrams();

  bool ok() const { return !m_sockets.empty(); }
  // Sends one datagram to `target` (host order): 0, or the errno of the
  // send that failed. A full socket only means the next one is tried.
  int Send(uint32_t target);
  // Appends the address of each target that answered a datagram of ours
  // itself, as the errors arrived.
  void ReadAnswers(std::vector<uint32_t>& answered);
  // The sockets, for poll: an answer waiting shows as POLLERR.
  void AddTo(std::vector<pollfd>& fds) const;

 private:
  std::vector<posix::OwnedFd> m_sockets;
  size_t m_next = 0;
};

}  // namespace platform::linux_arp
