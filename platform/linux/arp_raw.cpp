// The raw ARP engine: requests built by hand on the packet socket opened at
// start-up, sent ahead of the caller at a paced rate, each silent target
// retried with a growing timeout, replies matched against the targets in
// flight. Per-target state lives in the fixed window only.

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/linux/arp_linux.h"

namespace platform::linux_arp {
namespace {

// Tuned on the namespaced test LAN with the benchmark (bench/RESULTS.md).
// Silent addresses get kBaseAttempts requests while the LAN loses nothing;
// once a host answers only to a repeated request, every target still in
// flight and every later one gets up to kMaxAttempts (at 10 % loss each way a
// round fails 19 % of the time, so 6 attempts miss 1 host in 20,000).
constexpr int kBaseAttempts = 3;
constexpr int kMaxAttempts = 6;
constexpr int64_t kFirstTimeoutNs = 60'000'000;
constexpr int64_t kBackoffNum = 3, kBackoffDen = 2;  // each timeout 1.5 times the one before
constexpr int64_t kRatePerSecond = 5000;  // requests per second, retries included
constexpr int64_t kBurst = 8;
constexpr uint32_t kWindow = 16384;       // targets in flight or awaiting the caller

int64_t TimeoutAfter(int attempt) {  // attempt counts from 1
  int64_t timeout = kFirstTimeoutNs;
  for (int i = 1; i < attempt; ++i) timeout = timeout * kBackoffNum / kBackoffDen;
  return timeout;
}

struct ArpPacket {
  uint16_t htype, ptype;
  uint8_t hlen, plen;
  uint16_t op;
  uint8_t sha[6];
  uint8_t spa[4];
  uint8_t tha[6];
  uint8_t tpa[4];
} __attribute__((packed));
static_assert(sizeof(ArpPacket) == 28);

struct Due {
  uint32_t index;
  int64_t at;
};

class RawSweep final : public WindowedSweep {
 public:
  RawSweep(int fd, uint32_t first, uint32_t count)
      : WindowedSweep(first, count, std::min(count, kWindow)), m_fd(fd) {
    m_interfaces.Load();
    Start();
  }
  ~RawSweep() override { Stop(); }

 private:
  void Run() override;
  void Drain();
  void Receive();
  // Sends one request for the slot; false when the socket is full for now.
  bool Send(const Slot& slot);
  // First request for the next offset; false when out of send credit.
  void Begin(uint32_t index, int64_t now);

  const int m_fd;
  LocalInterfaces m_interfaces;
  RouteLookup m_routes;
  // m_waiting[a] holds the targets that have had a+1 requests, oldest first;
  // their timeouts are equal, so each queue stays in deadline order.
  std::array<std::deque<Due>, kMaxAttempts> m_waiting;
  uint32_t m_next = 0;  // next offset to ask for the first time
  int m_attempts = kBaseAttempts;  // raised to kMaxAttempts once loss is seen
};

void RawSweep::Drain() {
  // Replies queued while no sweep ran answer nothing we asked.
  std::array<uint8_t, 256> frame;
  while (recv(m_fd, frame.data(), frame.size(), MSG_DONTWAIT) > 0) {
  }
}

bool RawSweep::Send(const Slot& slot) {
  const Interface* out = m_interfaces.ByIndex(slot.ifindex);
  ArpPacket packet{};
  packet.htype = htons(1);
  packet.ptype = htons(ETH_P_IP);
  packet.hlen = 6;
  packet.plen = 4;
  packet.op = htons(1);
  std::memcpy(packet.sha, out->mac.data(), 6);
  uint32_t spa = htonl(slot.source), tpa = htonl(m_first + slot.index);
  std::memcpy(packet.spa, &spa, 4);
  std::memcpy(packet.tpa, &tpa, 4);

  sockaddr_ll to{};
  to.sll_family = AF_PACKET;
  to.sll_protocol = htons(ETH_P_ARP);
  to.sll_ifindex = slot.ifindex;
  to.sll_halen = 6;
  std::memset(to.sll_addr, 0xFF, 6);
  ssize_t sent = sendto(m_fd, &packet, sizeof packet, MSG_DONTWAIT,
                        reinterpret_cast<const sockaddr*>(&to), sizeof to);
  return sent == static_cast<ssize_t>(sizeof packet);
}

void RawSweep::Receive() {
  for (;;) {
    ArpPacket packet;
    sockaddr_ll from{};
    socklen_t fromLength = sizeof from;
    ssize_t got = recvfrom(m_fd, &packet, sizeof packet, MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got < 0) return;
    // Filter out wild packets: only IPv4-over-Ethernet replies.
    if (got < static_cast<ssize_t>(sizeof packet) || packet.hlen != 6 || packet.plen != 4 ||
        ntohs(packet.ptype) != ETH_P_IP || ntohs(packet.op) != 2)
      continue;
    uint32_t spa, tpa;
    std::memcpy(&spa, packet.spa, 4);
    std::memcpy(&tpa, packet.tpa, 4);
    uint32_t index = ntohl(spa) - m_first;
    std::lock_guard lock(m_mutex);
    // Sender outside the part of the sweep in flight: unsolicited or too late.
    if (index >= m_next || index < Taken()) continue;
    Slot& slot = SlotOf(index);
    // Duplicates, and replies to someone else's request.
    if (slot.index != index || slot.state != SlotState::kPending) continue;
    if (ntohl(tpa) != slot.source || from.sll_ifindex != slot.ifindex) continue;
    std::memcpy(slot.mac.data(), packet.sha, 6);
    Finish(slot, SlotState::kAnswered);
    if (slot.attempts > 1) m_attempts = kMaxAttempts;  // a request or a reply was lost
  }
}

void RawSweep::Begin(uint32_t index, int64_t now) {
  uint32_t target = m_first + index;
  Slot fresh;
  fresh.index = index;
  MacAddress own;
  if (m_interfaces.OwnAddress(target, own)) {
    // Our own address answers with our own MAC, as the scanning host is listed.
    fresh.mac = own;
    fresh.state = SlotState::kAnswered;
  } else {
    const Interface* out = nullptr;
    if (!m_routes.Lookup(target, m_interfaces, fresh.ifindex, fresh.source) ||
        (out = m_interfaces.ByIndex(fresh.ifindex)) == nullptr || !out->arpCapable) {
      fresh.state = SlotState::kSilent;
    } else {
      fresh.state = SlotState::kPending;
      fresh.attempts = 1;
      // A send refused by a full socket is retried at the first timeout like a lost one.
      Send(fresh);
      m_waiting[0].push_back({index, now + TimeoutAfter(1)});
    }
  }
  std::lock_guard lock(m_mutex);
  Slot& slot = SlotOf(index);
  slot = fresh;
  if (fresh.state != SlotState::kPending) Finish(slot, fresh.state);
}

void RawSweep::Run() {
  Drain();
  int64_t credit = kBurst;
  int64_t creditAt = NowNs();
  constexpr int64_t kNsPerRequest = 1'000'000'000 / kRatePerSecond;
  while (!StopRequested()) {
    Receive();
    int64_t now = NowNs();
    int64_t earned = (now - creditAt) / kNsPerRequest;
    if (earned > 0) {
      credit = std::min(kBurst, credit + earned);
      creditAt += earned * kNsPerRequest;
    }
    if (credit == kBurst) creditAt = now;

    // Retries first: the oldest targets hold the caller up.
    for (int level = kMaxAttempts - 1; level >= 0; --level) {
      auto& queue = m_waiting[level];
      while (!queue.empty() && queue.front().at <= now) {
        Due due = queue.front();
        std::unique_lock lock(m_mutex);
        Slot& slot = SlotOf(due.index);
        if (slot.index != due.index || slot.state != SlotState::kPending) {
          queue.pop_front();
          continue;
        }
        if (level >= m_attempts - 1) {
          Finish(slot, SlotState::kSilent);
          queue.pop_front();
          continue;
        }
        if (credit == 0) break;
        Slot copy = slot;
        lock.unlock();
        --credit;
        Send(copy);
        queue.pop_front();
        lock.lock();
        slot.attempts = static_cast<uint8_t>(level + 2);
        m_waiting[level + 1].push_back({due.index, now + TimeoutAfter(level + 2)});
      }
    }

    // New targets while the window has room.
    while (credit > 0 && m_next < m_count) {
      uint32_t taken;
      {
        std::lock_guard lock(m_mutex);
        taken = Taken();
      }
      if (m_next - taken >= m_window) break;
      Begin(m_next, now);
      // Own and unroutable addresses cost no request.
      if (SlotOf(m_next).attempts != 0) --credit;
      ++m_next;
    }

    // Sleep until a reply, the next deadline, or the next send credit when
    // there is something to send; a full window waits for the caller briefly.
    int64_t wake = now + 2'000'000;
    bool sendable = false;
    for (auto& queue : m_waiting) {
      if (queue.empty()) continue;
      wake = std::min(wake, queue.front().at);
      sendable = sendable || queue.front().at <= now;
    }
    {
      std::lock_guard lock(m_mutex);
      sendable = sendable || (m_next < m_count && m_next - Taken() < m_window);
    }
    if (sendable && credit == 0) wake = std::min(wake, creditAt + kNsPerRequest);
    int64_t waitNs = std::max<int64_t>(0, wake - NowNs());
    pollfd pfd{m_fd, POLLIN, 0};
    timespec timeout{0, static_cast<long>(waitNs)};
    ppoll(&pfd, 1, &timeout, nullptr);
  }
}

}  // namespace

std::unique_ptr<ArpSweep> CreateRawSweep(int fd, uint32_t first, uint32_t count) {
  return std::make_unique<RawSweep>(fd, first, count);
}

}  // namespace platform::linux_arp
