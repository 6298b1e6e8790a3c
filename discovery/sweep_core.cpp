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

namespace discovery {

namespace {

using platform::ArpIo;
using platform::ArpReport;
using platform::ArpSchedule;
using platform::MacAddress;

// Longest wait between two looks at the stop request.
constexpr int64_t kStopCheckNs = 20'000'000;
// A request that did not leave is tried again after this.
constexpr int64_t kDeferNs = 25'000'000;
// A link down for longer than this cuts the sweep short; shorter flaps lose
// nothing.
constexpr int64_t kLinkDownLimitNs = 3'000'000'000;
// A link that keeps coming back may keep the sweep going only this much
// longer, down time of every flap together; then it ends cut short.
constexpr int64_t kFlappingLimitNs = 30'000'000'000;
// While nothing but our own address has answered, silent addresses get as
// long as the kernel gives a neighbour (three probes a second apart): a LAN
// whose answers take over a second is slow, not empty.
constexpr int64_t kSilentLanGiveUpNs = 3'000'000'000;
// An answer to a repeat that came this much later than the typical (median)
// answer to a first request can only answer the repeat: its first request
// or answer was lost. The median, not the longest: on a busy machine a few
// answers are read late, and one of those must not hide the loss.
constexpr int64_t kLossMarginNs = 10'000'000;
// First answers are counted by the millisecond up to this, for the median.
constexpr size_t kFirstAnswerBuckets = 2048;
// After a link came back, silence proves nothing until an answer shows that
// the LAN carries traffic again (switch ports and the far side's own links
// take a moment), or until this long has passed.
constexpr int64_t kUnprovenAfterUpNs = 3'000'000'000;
// Late answers are tracked with a bit per address up to this many addresses.
constexpr uint32_t kLateTrackLimit = 1u << 24;

enum class State : uint8_t { kFree, kPending, kSettled };

struct Slot {
  uint32_t index = 0;
  State state = State::kFree;
  uint8_t attempts = 0;  // requests that left
  int64_t firstAt = 0;   // when the first of them left, moved on by a deferred retry
};

struct Waiting {
  uint32_t index;
  int64_t firstAt;
};

struct Deferred {
  uint32_t index;
  int64_t retryAt;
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
        m_waiting(1 + std::max(m_schedule.retries.size(), m_schedule.lossRetries.size()) + 1),
        m_givenUp(count <= kLateTrackLimit ? count : 0) {
    for (const auto& [address, mac] : io.OwnAddresses()) m_own.emplace(address, mac);
  }

  SweepEnd Run(std::stop_token stop);

 private:
  Slot& SlotOf(uint32_t index) { return m_slots[index % m_slots.size()]; }
  const std::vector<int64_t>& Retries() const {
    return m_lossSeen && !m_schedule.lossRetries.empty() ? m_schedule.lossRetries
                                                         : m_schedule.retries;
  }
  // Silent addresses wait as long as the slowest answer yet took, and a
  // quarter more, up to the kernel's time; while nothing has answered, that long.
  int64_t GiveUp() const {
    const int64_t slowLan = m_anyAnswer ? std::min(kSilentLanGiveUpNs, m_slowestAnswer + m_slowestAnswer / 4)
                                        : kSilentLanGiveUpNs;
    return std::max(m_schedule.giveUp, slowLan);
  }
  void Handle(const ArpReport& report, int64_t now);
  int64_t MedianFirstAnswer() const;
  void Answer(uint32_t index, const MacAddress& mac);
  void Settle(Slot& slot);
  void GiveUpOn(Slot& slot);
  void Begin(int64_t now);
  // Sends a request for the slot's target; false when it did not leave and
  // waits among the deferred.
  bool Ask(Slot& slot, int64_t now, bool deferred);
  // Asks the due targets again and gives up the expired ones; returns the
  // earliest deadline still ahead (or `horizon`).
  int64_t Retry(int64_t now, int64_t horizon);
  int64_t RetryDeferred(int64_t now, int64_t horizon);
  void EarnCredit(int64_t now);
  // New targets wait while any request is held back: the queue is full or
  // the link is down, and the held-back ones go first.
  bool CanBegin() const {
    return m_next < m_count && m_next - m_oldest < m_slots.size() && m_deferred.empty() &&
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
  std::deque<Deferred> m_deferred;             // requests that did not leave, in retry order
  std::vector<bool> m_givenUp;                 // asked, given up, unanswered: a late answer counts
  uint32_t m_next = 0;     // next offset to ask for the first time
  uint32_t m_oldest = 0;   // lowest offset not yet settled
  uint32_t m_pending = 0;  // targets awaiting an answer
  int64_t m_downSince = -1;     // the link has been down since, or -1
  int64_t m_downBefore = 0;     // how long it was down in the flaps before
  int64_t m_upSince = -1;       // back up since, and no answer yet; or -1
  std::vector<uint32_t> m_firstAnswers = std::vector<uint32_t>(kFirstAnswerBuckets);  // by ms waited
  uint32_t m_firstAnswerCount = 0;
  int64_t m_slowestAnswer = 0;    // longest wait for any answer, from the first request
  bool m_anyAnswer = false;     // someone other than us answered
  bool m_lossSeen = false;
  int64_t m_credit = 0;
  int64_t m_creditAt = 0;
};

int64_t Sweep::MedianFirstAnswer() const {
  uint32_t seen = 0;
  for (size_t ms = 0; ms < m_firstAnswers.size(); ++ms) {
    seen += m_firstAnswers[ms];
    if (2 * seen >= m_firstAnswerCount) return static_cast<int64_t>(ms) * 1'000'000;
  }
  return static_cast<int64_t>(kFirstAnswerBuckets) * 1'000'000;
}

void Sweep::Settle(Slot& slot) {
  if (slot.state == State::kPending) --m_pending;
  slot.state = State::kSettled;
}

void Sweep::GiveUpOn(Slot& slot) {
  Settle(slot);
  if (!m_givenUp.empty()) m_givenUp[slot.index] = true;
}

void Sweep::Answer(uint32_t index, const MacAddress& mac) {
  m_anyAnswer = true;
  m_upSince = -1;
  m_listener.OnAnswer(m_first + index, mac);
}

void Sweep::Handle(const ArpReport& report, int64_t now) {
  uint32_t index = report.address - m_first;
  if (index >= m_next) return;  // never asked: unsolicited, or someone else's
  Slot& slot = SlotOf(index);
  if (slot.index == index && slot.state == State::kPending) {
    if (slot.attempts == 0) return;  // nothing of ours has left for it yet
    if (!report.answered) {
      GiveUpOn(slot);
      return;
    }
    const int64_t waited = now - slot.firstAt;
    m_slowestAnswer = std::max(m_slowestAnswer, waited);
    if (slot.attempts == 1) {
      ++m_firstAnswers[std::min<size_t>(static_cast<size_t>(waited / 1'000'000), kFirstAnswerBuckets - 1)];
      ++m_firstAnswerCount;
    } else if (m_firstAnswerCount > 0 && waited > 2 * MedianFirstAnswer() + kLossMarginNs) {
      // Far later than a first request is answered here: it answers a
      // repeat, so requests or answers get lost. An answer that is only slow
      // (every host slower than the first retry) is no evidence.
      m_lossSeen = true;
    }
    Settle(slot);
    Answer(index, report.mac);
    return;
  }
  // Given up already, and the slot may have moved on: an answer to any
  // request of ours still counts while the sweep runs, once.
  if (report.answered && !m_givenUp.empty() && m_givenUp[index]) {
    m_givenUp[index] = false;
    Answer(index, report.mac);
  }
}

bool Sweep::Ask(Slot& slot, int64_t now, bool deferred) {
  switch (m_io.Send(m_first + slot.index)) {
    case ArpIo::Sent::kSent: {
      if (m_downSince >= 0) {
        m_upSince = now;
        m_downBefore += now - m_downSince;
      }
      m_downSince = -1;
      const std::vector<int64_t>& retries = Retries();
      if (slot.attempts == 0) {
        slot.firstAt = now;
      } else if (deferred && !retries.empty()) {
        // Held back: the schedule goes on from the request that left now.
        slot.firstAt = now - retries[std::min<size_t>(slot.attempts, retries.size()) - 1];
      }
      ++slot.attempts;
      m_waiting[std::min<size_t>(slot.attempts, m_waiting.size() - 1)].push_back({slot.index, slot.firstAt});
      return true;
    }
    case ArpIo::Sent::kLinkDown:
      if (m_downSince < 0) m_downSince = now;
      [[fallthrough]];
    case ArpIo::Sent::kLater:
      m_deferred.push_back({slot.index, now + kDeferNs});
      return false;
    case ArpIo::Sent::kFailed:
      // Once a request has left, its answer may still come.
      if (slot.attempts > 0) GiveUpOn(slot);
      else Settle(slot);
      return true;
  }
  return true;
}

void Sweep::Begin(int64_t now) {
  uint32_t index = m_next++;
  uint32_t target = m_first + index;
  Slot& slot = SlotOf(index);
  slot = Slot{index, State::kSettled, 0, 0};
  m_listener.OnTaken(target);
  if (auto own = m_own.find(target); own != m_own.end()) {
    // The scanning host is listed too, with its own MAC.
    m_listener.OnAnswer(target, own->second);
    return;
  }
  if (!m_io.OnLink(target)) return;
  --m_credit;
  slot.state = State::kPending;
  ++m_pending;
  Ask(slot, now, false);
}

int64_t Sweep::Retry(int64_t now, int64_t horizon) {
  const std::vector<int64_t>& retries = Retries();
  const size_t maxAttempts = retries.size() + 1;
  const int64_t giveUp = GiveUp();
  int64_t next = horizon;
  // The most-asked targets first: they are the oldest.
  for (size_t asked = m_waiting.size() - 1; asked >= 1; --asked) {
    auto& queue = m_waiting[asked];
    while (!queue.empty()) {
      const Waiting waiting = queue.front();
      Slot& slot = SlotOf(waiting.index);
      if (slot.index != waiting.index || slot.state != State::kPending || slot.firstAt != waiting.firstAt ||
          slot.attempts != asked) {
        queue.pop_front();
        continue;
      }
      bool again = asked < maxAttempts;
      int64_t due = waiting.firstAt + (again ? retries[asked - 1] : giveUp);
      if (due > now) {
        next = std::min(next, due);
        break;
      }
      const bool unproven = m_upSince >= 0 && now - m_upSince < kUnprovenAfterUpNs;
      if (!again && !unproven) {
        GiveUpOn(slot);
        queue.pop_front();
        continue;
      }
      if (m_credit <= 0) {
        next = std::min(next, now);
        break;
      }
      --m_credit;
      queue.pop_front();
      // Silent while the link may not yet carry answers: asked afresh.
      if (!again) slot.attempts = 0;
      Ask(slot, now, false);
    }
  }
  return next;
}

int64_t Sweep::RetryDeferred(int64_t now, int64_t horizon) {
  while (!m_deferred.empty()) {
    const Deferred deferred = m_deferred.front();
    Slot& slot = SlotOf(deferred.index);
    if (slot.index != deferred.index || slot.state != State::kPending) {
      m_deferred.pop_front();
      continue;
    }
    if (deferred.retryAt > now) return std::min(horizon, deferred.retryAt);
    if (m_credit <= 0) return now;
    --m_credit;
    m_deferred.pop_front();
    // Still held back: the rest would be too.
    if (!Ask(slot, now, true)) return std::min(horizon, now + kDeferNs);
  }
  return horizon;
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

SweepEnd Sweep::Run(std::stop_token stop) {
  const int64_t nsPerRequest = 1'000'000'000 / std::max<int64_t>(1, m_schedule.ratePerSecond);
  m_credit = std::max<int64_t>(1, m_schedule.burst);
  m_creditAt = m_io.Now();
  std::vector<ArpReport> reports;
  int64_t wake = m_creditAt;
  for (;;) {
    if (stop.stop_requested()) return SweepEnd::kStopped;
    reports.clear();
    m_io.Collect(wake, reports);
    const int64_t now = m_io.Now();
    for (const ArpReport& report : reports) Handle(report, now);
    EarnCredit(now);
    const int64_t downNow = m_downSince >= 0 ? now - m_downSince : 0;
    if (downNow > kLinkDownLimitNs || m_downBefore + downNow > kFlappingLimitNs) return SweepEnd::kCutShort;

    int64_t horizon = now + kStopCheckNs;
    wake = std::min(RetryDeferred(now, horizon), Retry(now, horizon));
    while (m_credit > 0 && CanBegin()) Begin(now);
    while (m_oldest < m_next && SlotOf(m_oldest).state == State::kSettled) ++m_oldest;
    if (m_next == m_count && m_pending == 0) return SweepEnd::kComplete;
    // New targets wait only for send credit; the loop wakes when it comes.
    if (m_credit <= 0 && CanBegin()) wake = std::min(wake, m_creditAt + nsPerRequest);
    if (wake <= now && m_credit <= 0) wake = m_creditAt + nsPerRequest;
  }
}

}  // namespace

SweepEnd RunSweep(platform::ArpIo& io, uint32_t first, uint32_t count, SweepListener& listener,
                  std::stop_token stop) {
  if (count == 0) return SweepEnd::kComplete;
  Sweep sweep(io, first, count, listener);
  return sweep.Run(stop);
}

}  // namespace discovery
