// The sweep's scheduling over an engine's I/O (see sweep_core.h).
//
// Targets in flight sit in a ring indexed by their offset from the first
// address. Those that have had n requests wait in queue n in the order of
// their first request; every target shares the same retry times, so each
// queue is also in deadline order and only its front needs looking at.

#include "discovery/sweep_core.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace {

using platform::ArpIo;
using platform::ArpReport;
using platform::ArpSchedule;
using platform::MacAddress;

// Longest wait between two looks at the stop request.
constexpr int64_t kStopCheckNs = 20'000'000;

enum class State : uint8_t { kFree, kPending, kSettled };

struct Slot {
  uint32_t index = 0;
  State state = State::kFree;
  uint8_t attempts = 0;
};

struct Waiting {
  uint32_t index;
  int64_t firstAt;
};

class Sweep {
 public:
  Sweep(ArpIo& io, uint32_t first, uint32_t count, SweepListener& listener)
      : m_io(io),
        m_schedule(io.Schedule()),
        m_first(first),
        m_count(count),
        m_window(std::max<uint32_t>(1, m_schedule.window)),
        m_listener(listener),
        m_slots(std::min(m_window, std::max<uint32_t>(count, 1))),
        m_waiting(1 + std::max(m_schedule.retries.size(), m_schedule.lossRetries.size()) + 1) {
    for (const auto& [address, mac] : io.OwnAddresses()) m_own.emplace(address, mac);
  }

  bool Run(std::stop_token stop);

 private:
  Slot& SlotOf(uint32_t index) { return m_slots[index % m_slots.size()]; }
  const std::vector<int64_t>& Retries() const {
    return m_lossSeen && !m_schedule.lossRetries.empty() ? m_schedule.lossRetries
                                                         : m_schedule.retries;
  }
  void Handle(const ArpReport& report);
  void Settle(Slot& slot);
  void Begin(int64_t now);
  // Asks the due targets again and gives up the expired ones; returns the
  // earliest deadline still ahead (or `horizon`).
  int64_t Retry(int64_t now, int64_t horizon);
  void EarnCredit(int64_t now);
  bool CanBegin() const {
    return m_next < m_count && m_next - m_oldest < m_slots.size() &&
           m_pending < std::max<uint32_t>(1, m_schedule.maxPending);
  }

  ArpIo& m_io;
  const ArpSchedule& m_schedule;
  const uint32_t m_first;
  const uint32_t m_count;
  const uint32_t m_window;
  SweepListener& m_listener;
  std::unordered_map<uint32_t, MacAddress> m_own;
  std::vector<Slot> m_slots;
  std::vector<std::deque<Waiting>> m_waiting;  // [n]: targets asked n times
  uint32_t m_next = 0;     // next offset to ask for the first time
  uint32_t m_oldest = 0;   // lowest offset not yet settled
  uint32_t m_pending = 0;  // targets awaiting an answer
  bool m_lossSeen = false;
  int64_t m_credit = 0;
  int64_t m_creditAt = 0;
};

void Sweep::Settle(Slot& slot) {
  if (slot.state == State::kPending) --m_pending;
  slot.state = State::kSettled;
}

void Sweep::Handle(const ArpReport& report) {
  uint32_t index = report.address - m_first;
  if (index >= m_next) return;  // never asked: unsolicited, or someone else's
  Slot& slot = SlotOf(index);
  // Settled already (a duplicate, or too late), or the slot moved on.
  if (slot.index != index || slot.state != State::kPending) return;
  if (report.answered) {
    // An answer only to a repeat means requests or answers get lost here.
    if (slot.attempts > 1) m_lossSeen = true;
    m_listener.OnAnswer(report.address, report.mac);
  }
  Settle(slot);
}

void Sweep::Begin(int64_t now) {
  uint32_t index = m_next++;
  uint32_t target = m_first + index;
  Slot& slot = SlotOf(index);
  slot = Slot{index, State::kSettled, 0};
  if (auto own = m_own.find(target); own != m_own.end()) {
    // The scanning host is listed too, with its own MAC.
    m_listener.OnAnswer(target, own->second);
    return;
  }
  if (!m_io.OnLink(target)) return;
  --m_credit;
  if (m_io.Send(target) == ArpIo::Sent::kFailed) return;
  slot.state = State::kPending;
  slot.attempts = 1;
  ++m_pending;
  m_waiting[1].push_back({index, now});
}

int64_t Sweep::Retry(int64_t now, int64_t horizon) {
  const std::vector<int64_t>& retries = Retries();
  const size_t maxAttempts = retries.size() + 1;
  int64_t next = horizon;
  // The most-asked targets first: they are the oldest.
  for (size_t asked = m_waiting.size() - 1; asked >= 1; --asked) {
    auto& queue = m_waiting[asked];
    while (!queue.empty()) {
      const Waiting waiting = queue.front();
      Slot& slot = SlotOf(waiting.index);
      if (slot.index != waiting.index || slot.state != State::kPending) {
        queue.pop_front();
        continue;
      }
      bool again = asked < maxAttempts;
      int64_t due = waiting.firstAt + (again ? retries[asked - 1] : m_schedule.giveUp);
      if (due > now) {
        next = std::min(next, due);
        break;
      }
      if (!again) {
        Settle(slot);
        queue.pop_front();
        continue;
      }
      if (m_credit <= 0) {
        next = std::min(next, now);
        break;
      }
      --m_credit;
      queue.pop_front();
      if (m_io.Send(m_first + waiting.index) == ArpIo::Sent::kFailed) {
        Settle(slot);
        continue;
      }
      slot.attempts = static_cast<uint8_t>(asked + 1);
      m_waiting[std::min(asked + 1, m_waiting.size() - 1)].push_back(waiting);
    }
  }
  return next;
}

void Sweep::EarnCredit(int64_t now) {
  const int64_t burst = std::max<int64_t>(1, m_schedule.burst);
  const int64_t nsPerRequest = 1'000'000'000 / std::max<int64_t>(1, m_schedule.ratePerSecond);
  int64_t earned = (now - m_creditAt) / nsPerRequest;
  if (earned > 0) {
    m_credit = std::min(burst, m_credit + earned);
    m_creditAt += earned * nsPerRequest;
  }
  if (m_credit >= burst) m_creditAt = now;
}

bool Sweep::Run(std::stop_token stop) {
  const int64_t nsPerRequest = 1'000'000'000 / std::max<int64_t>(1, m_schedule.ratePerSecond);
  m_credit = std::max<int64_t>(1, m_schedule.burst);
  m_creditAt = m_io.Now();
  std::vector<ArpReport> reports;
  int64_t wake = m_creditAt;
  for (;;) {
    if (stop.stop_requested()) return false;
    reports.clear();
    m_io.Collect(wake, reports);
    for (const ArpReport& report : reports) Handle(report);
    const int64_t now = m_io.Now();
    EarnCredit(now);

    int64_t horizon = now + kStopCheckNs;
    wake = Retry(now, horizon);
    while (m_credit > 0 && CanBegin()) Begin(now);
    while (m_oldest < m_next && SlotOf(m_oldest).state == State::kSettled) ++m_oldest;
    if (m_next == m_count && m_pending == 0) return true;
    // New targets wait only for send credit; the loop wakes when it comes.
    if (m_credit <= 0 && CanBegin()) wake = std::min(wake, m_creditAt + nsPerRequest);
    if (wake <= now && m_credit <= 0) wake = m_creditAt + nsPerRequest;
  }
}

}  // namespace

bool RunSweep(platform::ArpIo& io, uint32_t first, uint32_t count, SweepListener& listener,
              std::stop_token stop) {
  if (count == 0) return true;
  Sweep sweep(io, first, count, listener);
  return sweep.Run(stop);
}
