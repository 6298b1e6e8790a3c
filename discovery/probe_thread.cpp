// The sweep thread's loop (see probe_thread.h).

#include "discovery/probe_thread.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "discovery/mac_text.h"
#include "discovery/probe_range.h"
#include "discovery/probe_state.h"
#include "platform/arp.h"

namespace {

// Sleeps `ms` milliseconds unless a stop is requested first; false when stopped.
bool PauseUnlessStopped(std::stop_token stop, int ms) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  return !wake.wait_for(lock, stop, std::chrono::milliseconds(ms), [] { return false; });
}

}  // namespace

unsigned ProbeThreadProc(HostRowSink& sink, std::stop_token stop) {
  // A stopped sweep no longer runs either; only the message is skipped.
  struct IdleOnStop {
    std::stop_token stop;
    ~IdleOnStop() {
      if (stop.stop_requested()) g_nProbeIdle.store(1);
    }
  } idleOnStop{stop};

  ProbeRange range = ComputeProbeRange(g_dwProbeAddress.load(), g_dwProbeMask.load());
  if (range.count > 0) {
    auto count = static_cast<uint32_t>(range.count);
    std::unique_ptr<platform::ArpSweep> sweep = platform::ArpSweep::Create(range.first, count);
    for (uint32_t k = 0; k < count; ++k) {
      uint32_t target = range.first + k;
      platform::MacAddress mac{};
      platform::ArpSweep::Result result = sweep->Resolve(target, mac, stop);
      if (result == platform::ArpSweep::Result::kStopped) return 1;
      if (result != platform::ArpSweep::Result::kAnswered) continue;
      if (stop.stop_requested()) return 1;
      sink.AddHostRow(AddressText(target), FormatMacText(mac));
      if (!PauseUnlessStopped(stop, 50)) return 1;
    }
  }
  if (stop.stop_requested()) return 1;
  g_nProbeIdle.store(1);
  sink.ShowProbeDone();
  return 1;
}
