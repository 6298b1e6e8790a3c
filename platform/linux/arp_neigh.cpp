// The ARP engine for a process without CAP_NET_RAW: the kernel resolves each
// target itself, set off by an empty UDP datagram to the discard port, and
// its neighbour table reports the outcome as netlink events. The kernel
// retries on its own (3 probes, 1 s apart, by default) and says when it gives
// up, so the sweep asks once and takes one more look at the table later, in
// case an event was lost.

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "platform/linux/arp_linux.h"
#include "platform/linux/netlink.h"

namespace platform::linux_arp {
namespace {

// At most 256 unresolved at a time: well under the table's default
// gc_thresh2 of 512, so the garbage collector never evicts entries the sweep
// still waits for.
const ArpSchedule kSchedule{
    .retries = {3'300'000'000},
    .lossRetries = {},
    .giveUp = 4'500'000'000,
    .ratePerSecond = 2000,
    .burst = 8,
    .maxPending = 256,
    .window = 1024,
};
constexpr uint16_t kDiscardPort = 9;

class NeighbourArpIo final : public LinkArpIo {
 public:
  NeighbourArpIo() {
    m_events = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (m_events >= 0) {
      sockaddr_nl local{};
      local.nl_family = AF_NETLINK;
      local.nl_groups = RTMGRP_NEIGH;
      int bytes = 1 << 20;
      setsockopt(m_events, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
      // Unbound, the socket would never hear of an answer; without it the
      // second look at the table still finds every answer, only later.
      if (bind(m_events, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close(m_events);
        m_events = -1;
      }
    }
    // Without this socket nothing can set off a resolution: every target is
    // silent at once rather than after the give-up.
    m_udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  }
  ~NeighbourArpIo() override {
    for (int fd : {m_events, m_udp})
      if (fd >= 0) close(fd);
  }

  const ArpSchedule& Schedule() const override { return kSchedule; }
  Sent Send(uint32_t target) override;
  void Collect(int64_t deadline, std::vector<ArpReport>& reports) override;

 private:
  void ReadEvents(std::vector<ArpReport>& reports);

  linux_net::NetlinkQuery m_query;  // neighbour table look-ups
  int m_events = -1, m_udp = -1;
  std::unordered_set<uint32_t> m_resolving;  // set off by us, outcome not yet reported
  std::vector<ArpReport> m_ready;            // settled by a look at the table
};

ArpIo::Sent NeighbourArpIo::Send(uint32_t target) {
  int ifindex = 0;
  uint32_t source = 0;
  if (m_udp < 0 || !m_links.Route(target, ifindex, source)) return Sent::kFailed;
  MacAddress mac{};
  linux_net::NeighbourState state = m_query.AskNeighbour(target, ifindex, mac);
  if (state == linux_net::NeighbourState::kValid) {
    m_resolving.erase(target);
    m_ready.push_back({target, true, mac});
    return Sent::kSent;
  }
  if (m_resolving.count(target) != 0) {
    // The second look: the kernel has long decided, unless it still resolves.
    if (state != linux_net::NeighbourState::kResolving) {
      m_resolving.erase(target);
      m_ready.push_back({target, false, {}});
    }
    return Sent::kSent;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(kDiscardPort);
  to.sin_addr.s_addr = htonl(target);
  // An empty datagram: the kernel resolves the neighbour before sending it.
  if (sendto(m_udp, "", 0, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
    return SendErrorKind(errno);
  m_resolving.insert(target);
  return Sent::kSent;
}

void NeighbourArpIo::ReadEvents(std::vector<ArpReport>& reports) {
  if (m_events < 0) return;
  alignas(nlmsghdr) char buffer[16384];
  for (;;) {
    ssize_t got = recv(m_events, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && errno == ENOBUFS) continue;  // events lost: the second look catches up
    if (got <= 0) return;
    auto length = static_cast<unsigned>(got);
    for (auto* msg = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(msg, length);
         msg = NLMSG_NEXT(msg, length)) {
      uint32_t address = 0;
      MacAddress mac{};
      linux_net::NeighbourState state = linux_net::ParseNeighbour(msg, address, mac);
      if (state != linux_net::NeighbourState::kValid && state != linux_net::NeighbourState::kFailed) continue;
      // Only outcomes of resolutions we set off; a failure left over from
      // before the sweep must not silence a target.
      if (m_resolving.erase(address) == 0) continue;
      reports.push_back({address, state == linux_net::NeighbourState::kValid, mac});
    }
  }
}

void NeighbourArpIo::Collect(int64_t deadline, std::vector<ArpReport>& reports) {
  reports.insert(reports.end(), m_ready.begin(), m_ready.end());
  m_ready.clear();
  ReadEvents(reports);
  if (!reports.empty()) return;
  int64_t waitNs = std::max<int64_t>(0, deadline - MonotonicNs());
  if (waitNs == 0) return;
  timespec timeout{static_cast<time_t>(waitNs / 1'000'000'000), static_cast<long>(waitNs % 1'000'000'000)};
  pollfd pfd{m_events, POLLIN, 0};
  if (ppoll(&pfd, m_events >= 0 ? 1 : 0, &timeout, nullptr) > 0) ReadEvents(reports);
}

}  // namespace

std::unique_ptr<ArpIo> CreateNeighbourIo() { return std::make_unique<NeighbourArpIo>(); }

}  // namespace platform::linux_arp
