#pragma once
// Address resolution by a blocking call that asks for one address and waits
// for its answer (Windows' SendARP), made pipelined: a bounded pool of
// worker threads makes the calls, so many addresses are asked at once and a
// silent one costs one worker for one timeout, not the sweep. No OS calls
// here: the call and the way a worker thread starts are injected, so the
// pool is tested with a fake call on threads the test joins.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/arp.h"

namespace platform {

// Asks for `target`'s MAC (host order) and blocks until it answers or the
// call gives up; true with `mac` filled when it answered. Called from many
// workers at once.
using ResolveCall = std::function<bool(uint32_t target, MacAddress& mac)>;

// Starts `work` on a new thread that the pool never joins; false when no
// thread could be started.
using StartThread = std::function<bool(std::function<void()> work)>;

// Calls in flight: a /24 of silent addresses then costs one timeout of the
// call, not four.
constexpr uint32_t kPoolWorkers = 256;
// Each worker only waits in its call, so a small stack does: 256 of them
// reserve 16 MiB of address space, not 512 MiB as with the program's
// default of 2 MiB a thread.
constexpr size_t kPoolWorkerStack = 64 * 1024;

// Detached threads on kPoolWorkerStack (platform/detached_thread.h).
bool StartSmallStackThread(std::function<void()> work);

// The sweep I/O of such a call; our addresses and links come from the
// subclass. The call retries on its own, so the schedule asks each target
// once and gives up well after the call's own timeout.
class PooledArpIo : public ArpIo {
 public:
  explicit PooledArpIo(ResolveCall call, uint32_t workers = kPoolWorkers,
                       StartThread start = StartSmallStackThread);
  // Returns at once: idle workers end, calls still running finish on their
  // own threads and their results are dropped. So a closing program never
  // waits for a silent address's timeout.
  ~PooledArpIo() override;
  PooledArpIo(const PooledArpIo&) = delete;
  PooledArpIo& operator=(const PooledArpIo&) = delete;

  const ArpSchedule& Schedule() const override { return m_schedule; }
  Sent Send(uint32_t target) override;
  void Collect(int64_t deadline, std::vector<ArpReport>& reports) override;

  // The queue and results, shared with the workers.
  struct Shared;

 private:
  std::shared_ptr<Shared> m_shared;
  StartThread m_start;
  ArpSchedule m_schedule;
};

}  // namespace platform
