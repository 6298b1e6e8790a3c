#pragma once
// Test helper: a LAN simulated on a virtual clock, as the ARP I/O of a
// sweep or a wait. Hosts answer after a delay, lose requests or answers,
// answer twice, sleep; some addresses are ours, behind a gateway, or refuse
// a send; the link can go down for a while, or flap; answers nobody asked
// for can be injected. Collect moves time to the next answer or the
// deadline, so a whole sweep runs in milliseconds. Needs nothing of either
// front end, so the command line's tests use it on both systems.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <utility>
#include <vector>

#include "platform/arp.h"

namespace testing_support {

using platform::ArpIo;
using platform::ArpReport;
using platform::ArpSchedule;
using platform::MacAddress;

constexpr int64_t kMs = 1'000'000;
constexpr uint32_t kFirst = 0xC6120001;  // 198.18.0.1

const ArpSchedule kTestSchedule{
    .retries = {150 * kMs, 400 * kMs},
    .lossRetries = {100 * kMs, 250 * kMs, 450 * kMs, 700 * kMs, 1000 * kMs},
    .giveUp = 1300 * kMs,
    .ratePerSecond = 5000,
    .burst = 16,
    .maxPending = 1024,
    .window = 1024,
};

inline MacAddress MacOf(uint32_t address) {
  return {0x02, 0x00, uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8),
          uint8_t(address)};
}

struct Host {
  int64_t delay = 1 * kMs;  // from a request to its answer
  int lostRequests = 0;     // the first n requests never arrive
  int lostAnswers = 0;      // the first n answers never come back
  bool answersTwice = false;
  int64_t asleepUntil = 0;  // requests before then (virtual time) go unanswered
};

// A LAN on a virtual clock: Collect moves time forward to the next answer or
// the deadline, whichever comes first.
class FakeLan final : public ArpIo {
 public:
  explicit FakeLan(ArpSchedule schedule = kTestSchedule) : m_schedule(std::move(schedule)) {}

  std::map<uint32_t, Host> hosts;
  std::vector<std::pair<uint32_t, MacAddress>> own;
  std::set<uint32_t> offLink;
  std::set<uint32_t> sendFails;
  // The link is down from `downFrom` (virtual time) for `downFor`: nothing
  // can be sent, and answers on their way are lost.
  int64_t downFrom = -1;
  int64_t downFor = 0;
  // When set, the link goes down for `downFor` again this long after each
  // time it went down: it flaps.
  int64_t flapEvery = 0;
  // Once it is back, requests leave but no answer comes for this long: the
  // far side's links are not up yet.
  int64_t deafAfterUpFor = 0;
  // Answers that arrive whether asked or not: (time, address).
  std::vector<std::pair<int64_t, uint32_t>> unsolicited;
  // A liar: answers for `address` with its own `mac` every `every` from the
  // start, asked or not.
  struct Liar {
    uint32_t address = 0;
    MacAddress mac{};
    int64_t every = 0;
  };
  std::optional<Liar> liar;
  bool logRequests = true;
  std::map<uint32_t, std::vector<int64_t>> requests;  // address -> times asked
  long requestCount = 0;
  std::function<void()> onSend;

  const ArpSchedule& Schedule() const override { return m_schedule; }
  std::vector<std::pair<uint32_t, MacAddress>> OwnAddresses() override { return own; }
  bool OnLink(uint32_t target) override { return offLink.count(target) == 0; }
  Sent Send(uint32_t target) override {
    if (Down(m_now)) return Sent::kLinkDown;
    ++requestCount;
    if (logRequests) requests[target].push_back(m_now);
    if (onSend) onSend();
    if (sendFails.count(target)) return Sent::kFailed;
    auto host = hosts.find(target);
    if (host == hosts.end()) return Sent::kSent;
    Host& h = host->second;
    if (m_now < h.asleepUntil) return Sent::kSent;
    if (h.lostRequests > 0) {
      --h.lostRequests;
      return Sent::kSent;
    }
    if (h.lostAnswers > 0) {
      --h.lostAnswers;
      return Sent::kSent;
    }
    m_inFlight.push({m_now + h.delay, target});
    if (h.answersTwice) m_inFlight.push({m_now + h.delay + 1, target});
    return Sent::kSent;
  }
  void Collect(int64_t deadline, std::vector<ArpReport>& reports) override {
    for (auto& [at, address] : unsolicited) m_inFlight.push({at, address});
    unsolicited.clear();
    const int64_t nextLie = liar ? m_nextLie : deadline;
    if ((m_inFlight.empty() || m_inFlight.top().first > m_now) && nextLie > m_now)
      m_now = std::max(m_now, std::min({deadline, nextLie,
                                        m_inFlight.empty() ? deadline : m_inFlight.top().first}));
    while (!m_inFlight.empty() && m_inFlight.top().first <= m_now) {
      const auto [at, address] = m_inFlight.top();
      m_inFlight.pop();
      if (!Down(at) && !Deaf(at)) reports.push_back({address, true, MacOf(address)});
    }
    for (; liar && m_nextLie <= m_now; m_nextLie += liar->every) reports.push_back({liar->address, true, liar->mac});
  }
  int64_t Now() override { return m_now; }
  // Virtual time starts here.
  static constexpr int64_t kStart = 1'000 * kMs;

 private:
  // Time since the link last went down, or -1 before it first did.
  int64_t SinceDown(int64_t at) const {
    if (downFrom < 0 || at < downFrom) return -1;
    return flapEvery > 0 ? (at - downFrom) % flapEvery : at - downFrom;
  }
  bool Down(int64_t at) const { return SinceDown(at) >= 0 && SinceDown(at) < downFor; }
  bool Deaf(int64_t at) const { return SinceDown(at) >= downFor && SinceDown(at) - downFor < deafAfterUpFor; }

  using Arrival = std::pair<int64_t, uint32_t>;
  ArpSchedule m_schedule;
  int64_t m_now = kStart;
  int64_t m_nextLie = kStart;
  std::priority_queue<Arrival, std::vector<Arrival>, std::greater<>> m_inFlight;
};

// One sweep's I/O over a FakeLan the test keeps: each sweep makes its own
// and drops it after, while the LAN, its clock and its log live on.
class BorrowedLan final : public ArpIo {
 public:
  explicit BorrowedLan(ArpIo& lan) : m_lan(lan) {}
  const ArpSchedule& Schedule() const override { return m_lan.Schedule(); }
  std::vector<std::pair<uint32_t, MacAddress>> OwnAddresses() override { return m_lan.OwnAddresses(); }
  bool OnLink(uint32_t target) override { return m_lan.OnLink(target); }
  Sent Send(uint32_t target) override { return m_lan.Send(target); }
  void Collect(int64_t deadline, std::vector<ArpReport>& reports) override { m_lan.Collect(deadline, reports); }
  int64_t Now() override { return m_lan.Now(); }

 private:
  ArpIo& m_lan;
};

inline std::unique_ptr<ArpIo> Borrow(ArpIo& lan) { return std::make_unique<BorrowedLan>(lan); }

}  // namespace testing_support
