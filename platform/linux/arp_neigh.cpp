// The ARP engine for a process without CAP_NET_RAW: the kernel resolves each
// target itself, triggered by an empty UDP datagram to the discard port, and
// its neighbour table reports the outcome as netlink events. Targets are
// started in batches small enough that the table's garbage collector never
// has to evict entries the sweep still waits for.

#include <arpa/inet.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/linux/arp_linux.h"

namespace platform::linux_arp {
namespace {

constexpr uint32_t kInFlight = 256;   // well under the table's default gc_thresh2 of 512
constexpr uint32_t kWindow = 1024;
constexpr int64_t kRatePerSecond = 2000;
// The kernel gives up after its own probes (3 x 1 s by default) and says so;
// the deadline only covers missed events.
constexpr int64_t kCheckAfterNs = 4'000'000'000;
constexpr int64_t kGiveUpAfterNs = 12'000'000'000;
constexpr uint16_t kDiscardPort = 9;

constexpr uint16_t kValidStates =
    NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE | NUD_PERMANENT;

struct Due {
  uint32_t index;
  int64_t started;
  int64_t at;
};

// What the neighbour table says about one address.
enum class Neighbour { kUnknown, kResolving, kFailed, kValid };

Neighbour ParseNeighbour(const nlmsghdr* msg, uint32_t& address, int& ifindex, MacAddress& mac) {
  auto* nd = static_cast<const ndmsg*>(NLMSG_DATA(msg));
  if (nd->ndm_family != AF_INET) return Neighbour::kUnknown;
  ifindex = nd->ndm_ifindex;
  bool haveMac = false, haveAddress = false;
  int length = static_cast<int>(msg->nlmsg_len) - static_cast<int>(NLMSG_LENGTH(sizeof(ndmsg)));
  for (auto* attr = reinterpret_cast<const rtattr*>(reinterpret_cast<const char*>(nd) +
                                                   NLMSG_ALIGN(sizeof(ndmsg)));
       RTA_OK(attr, length); attr = RTA_NEXT(attr, length)) {
    if (attr->rta_type == NDA_DST && RTA_PAYLOAD(attr) == 4) {
      std::memcpy(&address, RTA_DATA(attr), 4);
      address = ntohl(address);
      haveAddress = true;
    } else if (attr->rta_type == NDA_LLADDR && RTA_PAYLOAD(attr) == 6) {
      std::memcpy(mac.data(), RTA_DATA(attr), 6);
      haveMac = true;
    }
  }
  if (!haveAddress || msg->nlmsg_type == RTM_DELNEIGH) return Neighbour::kUnknown;
  if ((nd->ndm_state & kValidStates) != 0 && haveMac) return Neighbour::kValid;
  if ((nd->ndm_state & NUD_FAILED) != 0) return Neighbour::kFailed;
  if ((nd->ndm_state & NUD_INCOMPLETE) != 0) return Neighbour::kResolving;
  return Neighbour::kUnknown;
}

class NeighbourSweep final : public WindowedSweep {
 public:
  NeighbourSweep(uint32_t first, uint32_t count)
      : WindowedSweep(first, count, std::min(count, kWindow)) {
    m_interfaces.Load();
    m_events = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (m_events >= 0) {
      sockaddr_nl local{};
      local.nl_family = AF_NETLINK;
      local.nl_groups = RTMGRP_NEIGH;
      int bytes = 1 << 20;
      setsockopt(m_events, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
      // Unbound, the socket would never hear of an answer; without it the
      // table is still asked once a second, which is slower but complete.
      if (bind(m_events, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close(m_events);
        m_events = -1;
      }
    }
    m_udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    Start();
  }
  ~NeighbourSweep() override {
    Stop();
    for (int fd : {m_events, m_udp})
      if (fd >= 0) close(fd);
  }

 private:
  void Run() override;
  void Begin(uint32_t index, int64_t now);
  void ReadEvents();
  Neighbour Query(uint32_t address, int ifindex, MacAddress& mac);
  // Settles a pending target from what the table said; REQUIRES: m_mutex held.
  void Settle(Slot& slot, Neighbour state, const MacAddress& mac);

  LocalInterfaces m_interfaces;
  RouteLookup m_routes;
  NetlinkQuery m_query;  // neighbour table look-ups
  int m_events = -1, m_udp = -1;
  std::deque<Due> m_due;     // pending targets, oldest first
  uint32_t m_pending = 0;    // targets the kernel is resolving for us
  uint32_t m_next = 0;
};

Neighbour NeighbourSweep::Query(uint32_t address, int ifindex, MacAddress& mac) {
  ndmsg request{};
  request.ndm_family = AF_INET;
  request.ndm_ifindex = ifindex;
  const nlmsghdr* msg = m_query.Ask(RTM_GETNEIGH, &request, sizeof request, NDA_DST, address);
  if (msg == nullptr || msg->nlmsg_type != RTM_NEWNEIGH) return Neighbour::kUnknown;  // no entry
  uint32_t got_address = 0;
  int got_ifindex = 0;
  return ParseNeighbour(msg, got_address, got_ifindex, mac);
}

void NeighbourSweep::Settle(Slot& slot, Neighbour state, const MacAddress& mac) {
  if (state == Neighbour::kValid) {
    slot.mac = mac;
    Finish(slot, SlotState::kAnswered);
    --m_pending;
  } else if (state == Neighbour::kFailed) {
    Finish(slot, SlotState::kSilent);
    --m_pending;
  }
}

void NeighbourSweep::Begin(uint32_t index, int64_t now) {
  uint32_t target = m_first + index;
  Slot fresh;
  fresh.index = index;
  fresh.state = SlotState::kSilent;
  MacAddress mac;
  const Interface* out = nullptr;
  if (m_interfaces.OwnAddress(target, mac)) {
    fresh.mac = mac;
    fresh.state = SlotState::kAnswered;
  } else if (m_routes.Lookup(target, m_interfaces, fresh.ifindex, fresh.source) &&
             (out = m_interfaces.ByIndex(fresh.ifindex)) != nullptr && out->arpCapable) {
    if (Query(target, fresh.ifindex, mac) == Neighbour::kValid) {
      fresh.mac = mac;
      fresh.state = SlotState::kAnswered;
    } else {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(kDiscardPort);
      to.sin_addr.s_addr = htonl(target);
      // An empty datagram: the kernel resolves the neighbour before sending it.
      sendto(m_udp, "", 0, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
      fresh.state = SlotState::kPending;
      fresh.attempts = 1;
      m_due.push_back({index, now, now + kCheckAfterNs});
      ++m_pending;
    }
  }
  std::lock_guard lock(m_mutex);
  Slot& slot = SlotOf(index);
  slot = fresh;
  if (fresh.state != SlotState::kPending) Finish(slot, fresh.state);
}

void NeighbourSweep::ReadEvents() {
  alignas(nlmsghdr) char buffer[16384];
  for (;;) {
    ssize_t got = recv(m_events, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && errno == ENOBUFS) continue;  // events lost: the deadlines catch up
    if (got <= 0) return;
    auto length = static_cast<unsigned>(got);
    std::lock_guard lock(m_mutex);
    for (auto* msg = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(msg, length);
         msg = NLMSG_NEXT(msg, length)) {
      if (msg->nlmsg_type != RTM_NEWNEIGH) continue;
      uint32_t address = 0;
      int ifindex = 0;
      MacAddress mac{};
      Neighbour state = ParseNeighbour(msg, address, ifindex, mac);
      uint32_t index = address - m_first;
      if (index >= m_next || index < Taken()) continue;  // not a target in flight
      Slot& slot = SlotOf(index);
      if (slot.index != index || slot.state != SlotState::kPending || slot.ifindex != ifindex)
        continue;
      Settle(slot, state, mac);
    }
  }
}

void NeighbourSweep::Run() {
  constexpr int64_t kNsPerStart = 1'000'000'000 / kRatePerSecond;
  int64_t nextStart = NowNs();
  while (!StopRequested()) {
    ReadEvents();
    int64_t now = NowNs();

    // Missed events: ask the table; give up once the kernel has long finished.
    while (!m_due.empty() && m_due.front().at <= now) {
      Due due = m_due.front();
      m_due.pop_front();
      Slot copy;
      {
        std::lock_guard lock(m_mutex);
        copy = SlotOf(due.index);
      }
      if (copy.index != due.index || copy.state != SlotState::kPending) continue;
      MacAddress mac{};
      Neighbour state = Query(m_first + due.index, copy.ifindex, mac);
      std::lock_guard lock(m_mutex);
      Slot& slot = SlotOf(due.index);
      if (slot.state != SlotState::kPending) continue;
      if (state == Neighbour::kValid || state == Neighbour::kFailed) {
        Settle(slot, state, mac);
      } else if (now - due.started >= kGiveUpAfterNs) {
        Settle(slot, Neighbour::kFailed, mac);
      } else {
        m_due.push_back({due.index, due.started, now + 1'000'000'000});
      }
    }

    while (m_next < m_count && m_pending < kInFlight && nextStart <= now) {
      {
        std::lock_guard lock(m_mutex);
        if (m_next - Taken() >= m_window) break;
      }
      Begin(m_next++, now);
      nextStart = std::max(nextStart + kNsPerStart, now - kNsPerStart);
    }

    int64_t wake = now + 2'000'000;
    if (!m_due.empty()) wake = std::min(wake, m_due.front().at);
    if (m_next < m_count && m_pending < kInFlight) wake = std::min(wake, nextStart);
    int64_t waitNs = std::max<int64_t>(0, wake - NowNs());
    pollfd pfd{m_events, POLLIN, 0};
    timespec timeout{0, static_cast<long>(waitNs)};
    ppoll(&pfd, 1, &timeout, nullptr);
  }
}

}  // namespace

std::unique_ptr<ArpSweep> CreateNeighbourSweep(uint32_t first, uint32_t count) {
  return std::make_unique<NeighbourSweep>(first, count);
}

}  // namespace platform::linux_arp
