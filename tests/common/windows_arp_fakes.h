#pragma once
// Test and benchmark helpers: the SendARP engine's system call as Windows
// behaves, on the real clock, and threads a test can wait for.
//
// - FakeSendArp: SendARP blocks until the host answers (1 ms) or the
//   system gives up on a silent address (3 s on Windows); a test may hold
//   every call until it lets them go.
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
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/arp.h"
#include "platform/arp_pool.h"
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

}  // namespace testing_support
