#pragma once
// Address resolution by a blocking call that asks for one address and waits
// for its answer (Windows' SendARP), made pipelined: a bounded pool of
// worker threads makes the calls, so many addresses are asked at once and a
// silent one costs one worker for one timeout, not the sweep. No OS calls
// here: the call is injected, so the pool is tested with a fake one.

#include <cstdint>
#include <memory>

#include "platform/arp.h"

namespace platform {

// Asks for `target`'s MAC (host order) and blocks until it answers or the
// call gives up; true with `mac` filled when it answered.
using ResolveCall = bool (*)(uint32_t target, MacAddress& mac);

// The sweep I/O of such a call; our addresses and links come from the
// subclass. The call retries on its own, so the schedule asks each target
// once and gives up well after the call's own timeout.
class PooledArpIo : public ArpIo {
 public:
  PooledArpIo(ResolveCall call, uint32_t workers);
  // Returns at once: calls still running finish on their own threads and
  // their results are dropped.
  ~PooledArpIo() override;
  PooledArpIo(const PooledArpIo&) = delete;
  PooledArpIo& operator=(const PooledArpIo&) = delete;

  const ArpSchedule& Schedule() const override { return m_schedule; }
  Sent Send(uint32_t target) override;
  void Collect(int64_t deadline, std::vector<ArpReport>& reports) override;
  int64_t Now() override;

  // The queue and results, shared with the workers.
  struct Shared;

 private:
  std::shared_ptr<Shared> m_shared;
  ArpSchedule m_schedule;
};

}  // namespace platform
