// The worker pool behind PooledArpIo (see arp_pool.h). Workers start as the
// calls in flight grow, up to the pool's size, and share their queue and
// results with the sweep through one lock; they hold that shared state
// themselves, so the sweep may end while a call still blocks.
//
// Nothing joins the workers, so one may still be ending when the process
// does. Windows ends such threads with the process; Wine at times kills
// the whole process instead, losing its exit status. Under Wine this pool
// runs only in tests, whose workers run on threads the test joins.

#include "platform/arp_pool.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/detached_thread.h"

namespace platform {

struct PooledArpIo::Shared {
  ResolveCall call;
  std::mutex lock;
  std::condition_variable work;  // a target queued, or stopping
  std::condition_variable done;  // a report posted
  std::deque<uint32_t> queue;
  std::vector<ArpReport> reports;
  uint32_t inFlight = 0;  // queued or being asked
  uint32_t workers = 0;   // started
  bool stopping = false;
};

namespace {

void Work(std::shared_ptr<PooledArpIo::Shared> shared);

}  // namespace

bool StartSmallStackThread(std::function<void()> work) {
  return StartDetachedThread(std::move(work), kPoolWorkerStack);
}

PooledArpIo::PooledArpIo(ResolveCall call, uint32_t workers, StartThread start)
    : m_shared(std::make_shared<Shared>()),
      m_start(std::move(start)),
      m_schedule{
          .retries = {},
          .lossRetries = {},
          .giveUp = 5'000'000'000,
          .ratePerSecond = 4000,
          .burst = workers,
          .maxPending = workers,
          .window = 1024,
      } {
  m_shared->call = std::move(call);
}

PooledArpIo::~PooledArpIo() {
  std::lock_guard guard(m_shared->lock);
  m_shared->stopping = true;
  m_shared->queue.clear();
  m_shared->work.notify_all();
}

ArpIo::Sent PooledArpIo::Send(uint32_t target) {
  std::lock_guard guard(m_shared->lock);
  // The sweep keeps at most maxPending targets open, so the queue stays
  // short; it only holds targets while calls the sweep gave up still run.
  m_shared->queue.push_back(target);
  ++m_shared->inFlight;
  if (m_shared->workers < m_schedule.maxPending && m_shared->workers < m_shared->inFlight) {
    if (m_start([shared = m_shared] { Work(shared); })) {
      ++m_shared->workers;
    } else if (m_shared->workers == 0) {
      // No thread to ask with at all: the target cannot be asked.
      m_shared->queue.pop_back();
      --m_shared->inFlight;
      return Sent::kFailed;
    }
    // Otherwise no thread to spare: the workers there are take the target in turn.
  }
  m_shared->work.notify_one();
  return Sent::kSent;
}

void PooledArpIo::Collect(int64_t deadline, std::vector<ArpReport>& reports) {
  std::unique_lock guard(m_shared->lock);
  const std::chrono::steady_clock::time_point until{std::chrono::nanoseconds(deadline)};
  m_shared->done.wait_until(guard, until, [&] { return !m_shared->reports.empty(); });
  reports.insert(reports.end(), m_shared->reports.begin(), m_shared->reports.end());
  m_shared->reports.clear();
}

namespace {

void Work(std::shared_ptr<PooledArpIo::Shared> shared) {
  std::unique_lock guard(shared->lock);
  for (;;) {
    shared->work.wait(guard, [&] { return shared->stopping || !shared->queue.empty(); });
    if (shared->stopping) return;
    const uint32_t target = shared->queue.front();
    shared->queue.pop_front();
    guard.unlock();
    ArpReport report{target, false, {}};
    report.answered = shared->call(target, report.mac);
    guard.lock();
    --shared->inFlight;
    if (shared->stopping) return;
    shared->reports.push_back(report);
    shared->done.notify_one();
  }
}

}  // namespace

}  // namespace platform
