// The ARP engine for a process without CAP_NET_RAW: the kernel resolves each
// target itself, set off by an empty UDP datagram to the discard port, and
// its neighbour table reports the outcome as netlink events. The kernel
// retries on its own (3 probes, 1 s apart, by default) and says when it gives
// up; the sweep asks once and then looks at the table every 2 s, in case an
// event was lost, until the kernel must have decided.
//
// Only a confirmation that came after our own request counts. An entry set
// by hand (permanent, or no-ARP) is never asked of the wire, so it proves
// nothing, and its address is not listed: nothing of ours can make the
// kernel ask for it. An entry the table held before (confirmed by earlier
// traffic, or stale) proves nothing about now: the datagram keeps it in use,
// so the kernel probes it again once its confirmation ages out, and the
// target waits for that verdict. Without the privilege to send ARP
// ourselves nothing quicker can make the kernel ask.
//
// Width: each unresolved neighbour holds its datagram, charged to the sending
// socket's send buffer (about 256 fit in the usual 208 KiB), so the datagrams
// are spread over several sockets to keep up to 1,000 targets unresolved,
// within the room the table's hard limit (gc_thresh3), shared by all
// namespaces, leaves beside everyone else's entries.

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/linux/arp_linux.h"
#include "platform/linux/neighbour_confirmation.h"
#include "platform/linux/netlink.h"
#include "platform/posix/owned_fd.h"

namespace platform::linux_arp {
namespace {

constexpr uint16_t kDiscardPort = 9;
constexpr int kSockets = 4;
constexpr uint32_t kMostUnresolved = 1000;
constexpr uint32_t kFewestUnresolved = 64;
// Left free in the table for everyone else's new entries: past the hard
// limit the kernel can make none, and every program on the machine (and in
// every namespace) loses its new neighbours until ours settle.
constexpr uint32_t kTableReserve = 64;
// The first look comes just after a new resolution's default verdict
// (3 probes, 1 s apart); later ones every 2 s, up to a bound far past any
// verdict, as a safety net behind our own per-target deadline.
constexpr int64_t kFirstLookNs = 3'300'000'000;
constexpr int64_t kLookEveryNs = 2'000'000'000;
constexpr int64_t kLastLookNs = 120'000'000'000;
// Time for the verdict's event to arrive after the kernel's last probe.
constexpr int64_t kVerdictMarginNs = 300'000'000;

// As many unresolved at once as the table has room for beside what others
// hold now. Failed entries of this namespace do not count: the kernel drops
// them first when it needs room.
uint32_t UnresolvedRoom(const linux_net::NeighbourTable& table) {
  uint32_t failedHere = 0;
  linux_net::DumpNeighbours([&](const linux_net::Neighbour& entry) {
    if (entry.state == linux_net::NeighbourState::kFailed) ++failedHere;
  });
  const uint32_t held = table.entries > failedHere ? table.entries - failedHere : 0;
  const uint32_t room = table.hardLimit > held + kTableReserve ? table.hardLimit - held - kTableReserve : 0;
  return std::clamp(room, kFewestUnresolved, kMostUnresolved);
}

ArpSchedule MakeSchedule(const linux_net::NeighbourTable& table) {
  ArpSchedule schedule{
      .retries = {},
      .lossRetries = {},
      .giveUp = kLastLookNs + kLookEveryNs,
      .ratePerSecond = 2000,
      .burst = 8,
      .maxPending = UnresolvedRoom(table),
      .window = 4096,
  };
  for (int64_t look = kFirstLookNs; look <= kLastLookNs; look += kLookEveryNs) schedule.retries.push_back(look);
  return schedule;
}

// Set by hand: the kernel counts it as confirmed whenever it is set, and
// never asks the wire about it.
bool SetByHand(const linux_net::Neighbour& entry) {
  return entry.state == linux_net::NeighbourState::kValid && entry.permanent;
}

// How long after our request the kernel may take to decide on a target
// whose table entry was `entry` when we asked.
int64_t VerdictWithin(const linux_net::Neighbour& entry, const linux_net::NeighbourTimings& timings) {
  const int64_t probing = timings.delayProbeNs + int64_t{timings.unicastProbes} * timings.retransNs;
  if (entry.state != linux_net::NeighbourState::kValid)
    return int64_t{timings.broadcastProbes} * timings.retransNs + kVerdictMarginNs;
  if (entry.stale) return probing + kVerdictMarginNs;
  // Trusted until its confirmation ages out; a look then finds it in use.
  const int64_t trusted = std::max<int64_t>(0, timings.reachableNs - std::max<int64_t>(0, entry.confirmedAgoNs));
  return trusted + kLookEveryNs + probing + kVerdictMarginNs;
}

class NeighbourArpIo final : public LinkArpIo {
 public:
  NeighbourArpIo();

  const ArpSchedule& Schedule() const override { return m_schedule; }
  Sent Send(uint32_t target) override;
  void Collect(int64_t deadline, std::vector<ArpReport>& reports) override;

 private:
  struct Asked {
    int64_t at = 0;        // when our first request left
    int64_t decideBy = 0;  // the kernel has decided by then
  };

  Sent SendDatagram(uint32_t target);
  // A later look at a target we asked: settles it, or sends again.
  Sent Look(uint32_t target, const Asked& asked, const linux_net::Neighbour& entry, int64_t now);
  const linux_net::NeighbourTimings& TimingsOf(int ifindex);
  void ReadEvents(std::vector<ArpReport>& reports);

  ArpSchedule m_schedule;
  linux_net::NetlinkQuery m_query;  // neighbour table look-ups
  posix::OwnedFd m_events;
  std::vector<posix::OwnedFd> m_sockets;
  size_t m_nextSocket = 0;
  std::unordered_map<int, linux_net::NeighbourTimings> m_timings;  // by link
  std::unordered_map<uint32_t, Asked> m_asked;  // set off by us, outcome not yet reported
  std::vector<ArpReport> m_ready;               // settled by a look at the table
};

NeighbourArpIo::NeighbourArpIo() {
  linux_net::NeighbourTable table;
  linux_net::ReadNeighbourTable(0, table);  // unread, the kernel's defaults hold
  m_schedule = MakeSchedule(table);

  m_events = posix::OwnedFd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE));
  if (m_events.valid()) {
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_NEIGH;
    int bytes = 4 << 20;
    setsockopt(m_events.get(), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    // Unbound, the socket would never hear of an answer; without it the
    // looks at the table still find every answer, only later.
    if (bind(m_events.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) m_events.Close();
  }
  // Without these sockets nothing can set off a resolution: every target is
  // silent at once rather than after the give-up.
  for (int i = 0; i < kSockets; ++i) {
    posix::OwnedFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid()) break;
    int bytes = 1 << 20;  // the system caps it (net.core.wmem_max)
    setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    m_sockets.push_back(std::move(fd));
  }
}

const linux_net::NeighbourTimings& NeighbourArpIo::TimingsOf(int ifindex) {
  auto known = m_timings.find(ifindex);
  if (known != m_timings.end()) return known->second;
  linux_net::NeighbourTable table;
  linux_net::ReadNeighbourTable(ifindex, table);
  return m_timings.emplace(ifindex, table.timings).first->second;
}

ArpIo::Sent NeighbourArpIo::SendDatagram(uint32_t target) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(kDiscardPort);
  to.sin_addr.s_addr = htonl(target);
  int error = 0;
  // A full send buffer only means that socket's share is unresolved: try the next.
  for (size_t tried = 0; tried < m_sockets.size(); ++tried) {
    const int fd = m_sockets[m_nextSocket].get();
    m_nextSocket = (m_nextSocket + 1) % m_sockets.size();
    // An empty datagram: the kernel resolves the neighbour before sending it.
    if (sendto(fd, "", 0, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return Sent::kSent;
    error = errno;
    if (error != EAGAIN && error != ENOBUFS) break;
  }
  // EINVAL: no neighbour entry could be made, the table is full. Ours
  // settle within seconds and make room; with none of ours in it, it is no
  // passing state.
  if (error == EINVAL) return m_asked.empty() ? Sent::kFailed : Sent::kLater;
  return SendErrorKind(error);
}

ArpIo::Sent NeighbourArpIo::Send(uint32_t target) {
  int ifindex = 0;
  uint32_t source = 0;
  if (m_sockets.empty() || !m_links.Route(target, ifindex, source)) return Sent::kFailed;
  // Without carrier the kernel's probes go nowhere, and it would call the target failed.
  if (!m_links.Carries(ifindex)) return Sent::kLinkDown;
  const int64_t now = MonotonicNs();
  const linux_net::Neighbour entry = m_query.AskNeighbour(target, ifindex);
  if (auto asked = m_asked.find(target); asked != m_asked.end()) return Look(target, asked->second, entry, now);
  // No datagram can make the kernel ask the wire about it.
  if (SetByHand(entry)) return Sent::kFailed;
  const Sent sent = SendDatagram(target);
  if (sent == Sent::kSent) m_asked.emplace(target, Asked{now, now + VerdictWithin(entry, TimingsOf(ifindex))});
  return sent;
}

ArpIo::Sent NeighbourArpIo::Look(uint32_t target, const Asked& asked, const linux_net::Neighbour& entry,
                                 int64_t now) {
  if (ConfirmedSince(entry, asked.at, now)) {
    m_ready.push_back({target, true, entry.mac});
  } else if (SetByHand(entry)) {
    m_ready.push_back({target, false, {}});  // set by hand meanwhile: never asked now
  } else if (entry.state == linux_net::NeighbourState::kResolving && now < asked.decideBy) {
    return Sent::kSent;
  } else if (entry.state == linux_net::NeighbourState::kValid && now < asked.decideBy) {
    // Known from before: in use again, so the kernel probes it once its
    // confirmation ages out (and a stale one at once).
    SendDatagram(target);
    return Sent::kSent;
  } else {
    // Failed, gone, or no verdict in the kernel's own time.
    m_ready.push_back({target, false, {}});
  }
  m_asked.erase(target);
  return Sent::kSent;
}

void NeighbourArpIo::ReadEvents(std::vector<ArpReport>& reports) {
  if (!m_events.valid()) return;
  alignas(nlmsghdr) char buffer[16384];
  for (;;) {
    ssize_t got = recv(m_events.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && errno == ENOBUFS) continue;  // events lost: the next look catches up
    if (got <= 0) return;
    const int64_t now = MonotonicNs();
    auto length = static_cast<unsigned>(got);
    for (auto* msg = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(msg, length);
         msg = NLMSG_NEXT(msg, length)) {
      const linux_net::Neighbour entry = linux_net::ParseNeighbour(msg);
      // Only outcomes of resolutions we set off; a failure left over from
      // before the sweep must not silence a target.
      auto asked = m_asked.find(entry.address);
      if (asked == m_asked.end()) continue;
      const bool answered = ConfirmedSince(entry, asked->second.at, now);
      if (!answered && entry.state != linux_net::NeighbourState::kFailed) continue;
      reports.push_back({entry.address, answered, entry.mac});
      m_asked.erase(asked);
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
  pollfd pfd{m_events.get(), POLLIN, 0};
  if (ppoll(&pfd, m_events.valid() ? 1 : 0, &timeout, nullptr) > 0) ReadEvents(reports);
}

}  // namespace

std::unique_ptr<ArpIo> CreateNeighbourIo() { return std::make_unique<NeighbourArpIo>(); }

}  // namespace platform::linux_arp
