// The ARP engine for a process without CAP_NET_RAW: the kernel resolves each
// target itself, set off by an empty UDP datagram to the discard port, and
// its neighbour table reports the outcome as netlink events. The kernel
// retries on its own (3 probes, 1 s apart, by default) and says when it gives
// up; the sweep asks once and then looks at the table every 2 s, in case an
// event was lost, until the kernel must have decided.
//
// Only an answer to our own request counts. An entry set by hand
// (permanent, or no-ARP) is never asked of the wire, so it proves nothing,
// and its address is not listed: nothing of ours can make the kernel ask
// for it. An entry the table held before (confirmed by earlier traffic, or
// stale) proves nothing about now, and the kernel asks the wire about it
// only once its confirmation ages out (up to about 50 s): so the datagram
// itself is the question there. It goes to the MAC the entry holds, and a
// host that has nothing on the discard port says so with an ICMP error
// (platform/linux/discard_datagrams.h): that host answered, with that MAC,
// now. A host that answers no such datagram (a firewall that drops it) is
// confirmed only when the kernel asks it again, as before.
//
// Room: every address set off holds an entry of the machine-wide table
// until the kernel removes it; the sweep keeps within its share
// (platform/linux/neighbour_room.h) and, where the system lets it, removes
// its own failed and unfinished entries itself, at once and at the end.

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
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/linux/arp_linux.h"
#include "platform/linux/discard_datagrams.h"
#include "platform/linux/neighbour_room.h"
#include "platform/linux/neighbour_confirmation.h"
#include "platform/linux/netlink.h"
#include "platform/posix/owned_fd.h"

namespace platform::linux_arp {
namespace {

// How often the table's size is read again, to follow what others hold
// and what the kernel removed.
constexpr int64_t kRecountEveryNs = 250'000'000;
// The first look comes just after a new resolution's default verdict
// (3 probes, 1 s apart); later ones every 2 s, up to a bound far past any
// verdict, as a safety net behind our own per-target deadline.
constexpr int64_t kFirstLookNs = 3'300'000'000;
constexpr int64_t kLookEveryNs = 2'000'000'000;
constexpr int64_t kLastLookNs = 120'000'000'000;
// Time for the verdict's event to arrive after the kernel's last probe.
constexpr int64_t kVerdictMarginNs = 300'000'000;

ArpSchedule MakeSchedule(const NeighbourRoom& room) {
  ArpSchedule schedule{
      .retries = {},
      .lossRetries = {},
      .giveUp = kLastLookNs + kLookEveryNs,
      .ratePerSecond = 2000,
      .burst = 8,
      .maxPending = room.Room(),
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
  explicit NeighbourArpIo(const linux_net::NeighbourTable& table);
  ~NeighbourArpIo() override;

  const ArpSchedule& Schedule() const override { return m_schedule; }
  Sent Send(uint32_t target) override;
  void Collect(int64_t deadline, std::vector<ArpReport>& reports) override;

 private:
  struct Asked {
    int64_t at = 0;        // when our first request left
    int64_t decideBy = 0;  // the kernel has decided by then
    int ifindex = 0;
    // The MAC our last datagram went to, when the entry was valid as it left.
    std::optional<MacAddress> sentVia;
  };

  Sent SendDatagram(uint32_t target);
  // A later look at a target we asked: settles it, or sends again.
  Sent Look(uint32_t target, Asked& asked, const linux_net::Neighbour& entry, int64_t now);
  const linux_net::NeighbourTimings& TimingsOf(int ifindex);
  void ReadEvents(std::vector<ArpReport>& reports);
  void ReadAnswers(std::vector<ArpReport>& reports);
  void Recount(int64_t now);
  // Removes an entry of ours that nobody needs, where the system lets us.
  void Forget(uint32_t address, int ifindex);

  ArpSchedule m_schedule;
  linux_net::NetlinkQuery m_query;  // neighbour table look-ups
  posix::OwnedFd m_events;
  DiscardDatagrams m_datagrams;
  NeighbourRoom m_room;
  int64_t m_recountAt = 0;
  bool m_mayForget = true;  // until the system refuses
  std::unordered_map<int, linux_net::NeighbourTimings> m_timings;  // by link
  std::unordered_map<uint32_t, Asked> m_asked;  // set off by us, outcome not yet reported
  std::vector<ArpReport> m_ready;               // settled by a look at the table
};

NeighbourArpIo::NeighbourArpIo(const linux_net::NeighbourTable& table)
    : m_schedule(), m_room(table.hardLimit, table.entries) {
  m_schedule = MakeSchedule(m_room);
  m_recountAt = MonotonicNs();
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
}

NeighbourArpIo::~NeighbourArpIo() {
  // Whatever of ours is still unresolved or failed (a sweep stopped early,
  // or failures the system would not let us remove at once): nobody needs
  // it, and it fills the table everyone shares.
  const std::vector<uint32_t> own(m_room.Own().begin(), m_room.Own().end());
  for (uint32_t address : own) {
    if (!m_mayForget) return;
    int ifindex = 0;
    uint32_t source = 0;
    if (!m_links.Route(address, ifindex, source)) continue;
    const linux_net::NeighbourState state = m_query.AskNeighbour(address, ifindex).state;
    if (state == linux_net::NeighbourState::kResolving || state == linux_net::NeighbourState::kFailed)
      Forget(address, ifindex);
  }
}

void NeighbourArpIo::Forget(uint32_t address, int ifindex) {
  if (!m_mayForget) return;
  const Status removed = m_query.DeleteNeighbour(address, ifindex);
  // Without CAP_NET_ADMIN: the kernel removes them in its own time.
  if (IsAccessDenied(removed)) m_mayForget = false;
  if (removed.ok()) m_room.Removed(address);
}

void NeighbourArpIo::Recount(int64_t now) {
  if (now < m_recountAt + kRecountEveryNs) return;
  m_recountAt = now;
  linux_net::NeighbourTable table;
  if (linux_net::ReadNeighbourTable(0, table).ok()) m_room.Recount(table.entries);
}

const linux_net::NeighbourTimings& NeighbourArpIo::TimingsOf(int ifindex) {
  auto known = m_timings.find(ifindex);
  if (known != m_timings.end()) return known->second;
  linux_net::NeighbourTable table;
  linux_net::ReadNeighbourTable(ifindex, table);
  return m_timings.emplace(ifindex, table.timings).first->second;
}

ArpIo::Sent NeighbourArpIo::SendDatagram(uint32_t target) {
  const int error = m_datagrams.Send(target);
  if (error == 0) return Sent::kSent;
  // EINVAL: no neighbour entry could be made, the table is full. Ours
  // settle within seconds and make room; with none of ours in it, it is no
  // passing state.
  if (error == EINVAL) return m_asked.empty() ? Sent::kFailed : Sent::kLater;
  return SendErrorKind(error);
}

ArpIo::Sent NeighbourArpIo::Send(uint32_t target) {
  int ifindex = 0;
  uint32_t source = 0;
  if (!m_datagrams.ok() || !m_links.Route(target, ifindex, source)) return Sent::kFailed;
  // Without carrier the kernel's probes go nowhere, and it would call the target failed.
  if (!m_links.Carries(ifindex)) return Sent::kLinkDown;
  const int64_t now = MonotonicNs();
  const linux_net::Neighbour entry = m_query.AskNeighbour(target, ifindex);
  if (auto asked = m_asked.find(target); asked != m_asked.end()) return Look(target, asked->second, entry, now);
  // No datagram can make the kernel ask the wire about it.
  if (SetByHand(entry)) return Sent::kFailed;
  const bool valid = entry.state == linux_net::NeighbourState::kValid;
  // A new entry, or a failed one asked afresh: ours until the kernel removes it.
  const bool makesEntry = entry.state == linux_net::NeighbourState::kUnknown ||
                          entry.state == linux_net::NeighbourState::kFailed;
  if (makesEntry && !m_room.MayAdd()) return Sent::kLater;
  const Sent sent = SendDatagram(target);
  if (sent != Sent::kSent) return sent;
  if (makesEntry) m_room.Added(target);
  m_asked.emplace(target, Asked{.at = now,
                                .decideBy = now + VerdictWithin(entry, TimingsOf(ifindex)),
                                .ifindex = ifindex,
                                .sentVia = valid ? std::optional(entry.mac) : std::nullopt});
  return sent;
}

ArpIo::Sent NeighbourArpIo::Look(uint32_t target, Asked& asked, const linux_net::Neighbour& entry,
                                 int64_t now) {
  if (ConfirmedSince(entry, asked.at, now)) {
    m_ready.push_back({target, true, entry.mac});
  } else if (SetByHand(entry)) {
    m_ready.push_back({target, false, {}});  // set by hand meanwhile: never asked now
  } else if (entry.state == linux_net::NeighbourState::kResolving && now < asked.decideBy) {
    return Sent::kSent;
  } else if (entry.state == linux_net::NeighbourState::kValid && now < asked.decideBy) {
    // Known from before: asked again through its MAC, and in use again, so
    // the kernel probes it once its confirmation ages out.
    if (SendDatagram(target) == Sent::kSent) asked.sentVia = entry.mac;
    return Sent::kSent;
  } else {
    // Failed, gone, or no verdict in the kernel's own time.
    m_ready.push_back({target, false, {}});
    if (entry.state == linux_net::NeighbourState::kFailed && m_room.Own().count(target) != 0)
      Forget(target, asked.ifindex);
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
      if (msg->nlmsg_type == RTM_DELNEIGH) {
        m_room.Removed(entry.address);
        continue;
      }
      // Only outcomes of resolutions we set off; a failure left over from
      // before the sweep must not silence a target.
      auto asked = m_asked.find(entry.address);
      if (asked == m_asked.end()) continue;
      const bool answered = ConfirmedSince(entry, asked->second.at, now);
      if (!answered && entry.state != linux_net::NeighbourState::kFailed) continue;
      reports.push_back({entry.address, answered, entry.mac});
      const int ifindex = asked->second.ifindex;
      m_asked.erase(asked);
      if (!answered && m_room.Own().count(entry.address) != 0) Forget(entry.address, ifindex);
    }
  }
}

void NeighbourArpIo::ReadAnswers(std::vector<ArpReport>& reports) {
  std::vector<uint32_t> answered;
  m_datagrams.ReadAnswers(answered);
  for (uint32_t target : answered) {
    auto asked = m_asked.find(target);
    // A datagram the kernel held until it resolved the target: its own
    // event says who answered.
    if (asked == m_asked.end() || !asked->second.sentVia) continue;
    const linux_net::Neighbour entry = m_query.AskNeighbour(target, asked->second.ifindex);
    // The entry changed since the datagram left: which host it reached is unknown.
    if (entry.state != linux_net::NeighbourState::kValid || entry.permanent || entry.mac != *asked->second.sentVia)
      continue;
    reports.push_back({target, true, entry.mac});
    m_asked.erase(asked);
  }
}

void NeighbourArpIo::Collect(int64_t deadline, std::vector<ArpReport>& reports) {
  reports.insert(reports.end(), m_ready.begin(), m_ready.end());
  m_ready.clear();
  ReadEvents(reports);
  ReadAnswers(reports);
  Recount(MonotonicNs());
  if (!reports.empty()) return;
  int64_t waitNs = std::max<int64_t>(0, deadline - MonotonicNs());
  if (waitNs == 0) return;
  timespec timeout{static_cast<time_t>(waitNs / 1'000'000'000), static_cast<long>(waitNs % 1'000'000'000)};
  std::vector<pollfd> fds;
  if (m_events.valid()) fds.push_back({m_events.get(), POLLIN, 0});
  m_datagrams.AddTo(fds);
  if (ppoll(fds.data(), fds.size(), &timeout, nullptr) > 0) {
    ReadEvents(reports);
    ReadAnswers(reports);
  }
}

}  // namespace

std::unique_ptr<ArpIo> CreateNeighbourIo() {
  linux_net::NeighbourTable table;
  linux_net::ReadNeighbourTable(0, table);  // unread, the kernel's defaults hold
  return std::make_unique<NeighbourArpIo>(table);
}

}  // namespace platform::linux_arp
