#pragma once
// Test and benchmark helpers: the two Windows ARP engines' system calls as
// Windows behaves, on the real clock, and threads a test can wait for.
//
// - FakeSendArp: SendARP blocks until the host answers (1 ms) or the
//   system gives up on a silent address (3 s on Windows); a test may hold
//   every call until it lets them go.
// - FakeNeighbourLan: datagram sockets and a neighbour table. A datagram
//   makes an entry at once; an answering host's entry fills within 1 ms; a
//   silent address's entry never does, and its datagram stays in the
//   sending socket's buffer until the system gives up (3 s) and the entry
//   goes. A socket's buffer holds 256 such datagrams and the table 1,024
//   unresolved entries (Linux's defaults, which Wine runs on), counting
//   entries that were there before and those other programs hold; a
//   datagram that would need one more is dropped, yet reported sent, as
//   Linux does.
// - JoinedThreads: a thread starter for the SendARP pool whose threads the
//   test can wait for and joins at the end, so none outlives the test.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <queue>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/arp.h"
#include "platform/arp_pool.h"
#include "platform/arp_table_reader.h"
#include "tests/common/fake_lan.h"

namespace testing_support {

// Answering addresses of a range: `count` of them from offset `from`,
// spread evenly over `size` addresses from `first`, as scripts/testlan
// --spread places its responders.
inline std::set<uint32_t> SpreadHosts(uint32_t first, uint32_t size, uint32_t count, uint32_t from = 9) {
  std::set<uint32_t> hosts;
  const uint32_t stride = std::max<uint32_t>(1, (size - from) / count);
  for (uint32_t i = 0; i < count; ++i) hosts.insert(first + from + i * stride);
  return hosts;
}

class FakeSendArp {
 public:
  FakeSendArp(std::set<uint32_t> hosts, std::chrono::nanoseconds silentTimeout,
              std::chrono::nanoseconds answerDelay = std::chrono::milliseconds(1))
      : m_hosts(std::move(hosts)), m_silentTimeout(silentTimeout), m_answerDelay(answerDelay) {}

  // The call to give the pool; this object must outlive every call.
  platform::ResolveCall Call() {
    return [this](uint32_t target, platform::MacAddress& mac) { return Resolve(target, mac); };
  }
  // Calls that come back wait until Release().
  void Hold() {
    std::lock_guard guard(m_lock);
    m_held = true;
  }
  void Release() {
    std::lock_guard guard(m_lock);
    m_held = false;
    m_released.notify_all();
  }

  int Running() const { return m_running; }
  int MostAtOnce() const { return m_mostAtOnce; }
  int Finished() const { return m_finished; }
  std::map<uint32_t, int> Asked() const {
    std::lock_guard guard(m_lock);
    return m_asked;
  }

 private:
  bool Resolve(uint32_t target, platform::MacAddress& mac) {
    const int now = ++m_running;
    for (int most = m_mostAtOnce; now > most && !m_mostAtOnce.compare_exchange_weak(most, now);) {
    }
    const bool answers = m_hosts.count(target) != 0;
    {
      std::unique_lock guard(m_lock);
      ++m_asked[target];
    }
    std::this_thread::sleep_for(answers ? m_answerDelay : m_silentTimeout);
    {
      std::unique_lock guard(m_lock);
      m_released.wait(guard, [&] { return !m_held; });
    }
    --m_running;
    ++m_finished;
    if (answers) mac = MacOf(target);
    return answers;
  }

  const std::set<uint32_t> m_hosts;
  const std::chrono::nanoseconds m_silentTimeout, m_answerDelay;
  mutable std::mutex m_lock;
  std::condition_variable m_released;
  bool m_held = false;
  std::map<uint32_t, int> m_asked;
  std::atomic<int> m_running{0}, m_mostAtOnce{0}, m_finished{0};
};

class JoinedThreads {
 public:
  // Joins every thread: waits for calls still running.
  ~JoinedThreads() {
    for (std::thread& thread : m_threads) thread.join();
  }

  // Starts threads; the first `allowed` starts succeed, the rest fail.
  platform::StartThread Starter(int allowed = std::numeric_limits<int>::max()) {
    m_allowed = allowed;
    return [this](std::function<void()> work) {
      std::lock_guard guard(m_lock);
      if (static_cast<int>(m_threads.size()) >= m_allowed) return false;
      ++m_live;
      m_threads.emplace_back([this, work = std::move(work)] {
        work();
        std::lock_guard ended(m_lock);
        --m_live;
        m_changed.notify_all();
      });
      return true;
    };
  }
  // Waits until every thread started has returned from its work.
  bool AllEnded(std::chrono::milliseconds timeout) {
    std::unique_lock guard(m_lock);
    return m_changed.wait_for(guard, timeout, [&] { return m_live == 0; });
  }
  int Started() {
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_threads.size());
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::thread> m_threads;
  int m_allowed = 0;
  int m_live = 0;
};

class FakeNeighbourLan {
 public:
  struct Settings {
    std::chrono::nanoseconds answerDelay = std::chrono::milliseconds(1);
    std::chrono::nanoseconds systemGiveUp = std::chrono::seconds(3);
    std::chrono::nanoseconds readTakes = std::chrono::milliseconds(1);
    size_t sockets = platform::kTableSockets;
    uint32_t perSocket = 256;
    uint32_t tableLimit = 1024;
    uint32_t entriesBefore = 16;  // neighbours the table held already (answered, not ours)
    int failingReads = 0;         // the first reads fail
  };

  FakeNeighbourLan(std::set<uint32_t> hosts, Settings settings)
      : m_hosts(std::move(hosts)), m_settings(settings), m_heldBy(settings.sockets, 0), m_mostHeldBy(settings.sockets, 0) {
    // The neighbours there before: answered, outside 198.18.0.0/15.
    for (uint32_t i = 0; i < m_settings.entriesBefore; ++i) m_answered.emplace_back(0x0A000001 + i, MacOf(0x0A000001 + i));
  }

  // The calls to give the engine; this object must outlive them.
  std::unique_ptr<platform::NeighbourCalls> Calls() { return std::make_unique<EngineCalls>(*this); }

  // Other programs hold `entries` unresolved entries of the table from now on.
  void Crowd(uint32_t entries) {
    std::lock_guard guard(m_lock);
    m_crowd = entries;
  }
  // An answer that comes `delay` after each datagram to `host`, not the default.
  void AnswerAfter(uint32_t host, std::chrono::nanoseconds delay) {
    std::lock_guard guard(m_lock);
    m_hosts.insert(host);
    m_delays[host] = delay;
  }

  struct Counts {
    std::map<uint32_t, int> datagrams;  // address -> datagrams that left
    uint32_t mostUnresolved = 0;        // entries not yet resolved or given up, at once (ours only)
    std::vector<uint32_t> mostHeldBy;   // [socket]: datagrams its buffer held at once
    int tableFull = 0;                  // datagrams dropped because the table was full
    int reads = 0;                      // table reads begun
    int reading = 0;                    // table reads under way now
  };
  Counts Snapshot() {
    std::lock_guard guard(m_lock);
    Advance(platform::MonotonicNs());
    return {m_datagrams, m_mostUnresolved, m_mostHeldBy, m_tableFull, m_reads, m_reading};
  }

 private:
  struct Unresolved {
    int64_t until;  // answered or given up then
    uint32_t address;
    size_t socket;
    bool answers;
    bool operator>(const Unresolved& other) const { return until > other.until; }
  };

  class EngineCalls final : public platform::NeighbourCalls {
   public:
    explicit EngineCalls(FakeNeighbourLan& lan) : m_lan(lan) {}
    size_t Sockets() const override { return m_lan.m_settings.sockets; }
    platform::ArpIo::Sent SendDatagram(size_t socket, uint32_t target) override { return m_lan.Send(socket, target); }
    bool ReadTable(std::vector<platform::NeighbourRow>& rows) override { return m_lan.Read(rows); }

   private:
    FakeNeighbourLan& m_lan;
  };

  // Resolves and gives up what is due by `now`. REQUIRES: m_lock held.
  void Advance(int64_t now) {
    while (!m_unresolved.empty() && m_unresolved.top().until <= now) {
      const Unresolved done = m_unresolved.top();
      m_unresolved.pop();
      --m_heldBy[done.socket];
      if (m_resolving.erase(done.address) != 0 && done.answers) {
        m_answered.emplace_back(done.address, MacOf(done.address));
        m_answeredSet.insert(done.address);
      }
    }
  }

  platform::ArpIo::Sent Send(size_t socket, uint32_t target) {
    std::lock_guard guard(m_lock);
    const int64_t now = platform::MonotonicNs();
    Advance(now);
    if (m_answeredSet.count(target) != 0) {
      // Resolved already: the datagram leaves at once.
      ++m_datagrams[target];
      return platform::ArpIo::Sent::kSent;
    }
    if (m_heldBy[socket] >= m_settings.perSocket) return platform::ArpIo::Sent::kLater;
    ++m_datagrams[target];
    const bool fresh = m_resolving.count(target) == 0;
    if (fresh && m_resolving.size() + m_settings.entriesBefore + m_crowd >= m_settings.tableLimit) {
      ++m_tableFull;
      return platform::ArpIo::Sent::kSent;
    }
    const bool answers = m_hosts.count(target) != 0;
    auto delay = m_delays.find(target);
    const auto wait = !answers                 ? m_settings.systemGiveUp
                      : delay != m_delays.end() ? delay->second
                                                : m_settings.answerDelay;
    m_resolving.insert(target);
    m_unresolved.push({now + wait.count(), target, socket, answers});
    m_mostUnresolved = std::max<uint32_t>(m_mostUnresolved, static_cast<uint32_t>(m_resolving.size()));
    m_mostHeldBy[socket] = std::max(m_mostHeldBy[socket], ++m_heldBy[socket]);
    return platform::ArpIo::Sent::kSent;
  }

  bool Read(std::vector<platform::NeighbourRow>& rows) {
    bool fails = false;
    {
      // What the table shows is what it held when the read began.
      std::lock_guard guard(m_lock);
      ++m_reads;
      ++m_reading;
      Advance(platform::MonotonicNs());
      fails = m_settings.failingReads > 0;
      if (fails) {
        --m_settings.failingReads;
      } else {
        for (const auto& [address, mac] : m_answered) rows.push_back({address, true, mac});
        for (uint32_t address : m_resolving) rows.push_back({address, false, {}});
      }
    }
    std::this_thread::sleep_for(m_settings.readTakes);
    std::lock_guard guard(m_lock);
    --m_reading;
    return !fails;
  }

  std::mutex m_lock;
  std::set<uint32_t> m_hosts;
  std::map<uint32_t, std::chrono::nanoseconds> m_delays;
  Settings m_settings;
  std::priority_queue<Unresolved, std::vector<Unresolved>, std::greater<>> m_unresolved;
  std::set<uint32_t> m_resolving;
  std::vector<std::pair<uint32_t, platform::MacAddress>> m_answered;
  std::set<uint32_t> m_answeredSet;
  std::vector<uint32_t> m_heldBy, m_mostHeldBy;
  std::map<uint32_t, int> m_datagrams;
  uint32_t m_crowd = 0;
  uint32_t m_mostUnresolved = 0;
  int m_tableFull = 0;
  int m_reads = 0;
  int m_reading = 0;
};

}  // namespace testing_support
