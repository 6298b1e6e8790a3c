// A pause that a stop request cuts short (see stop_pause.h).

#include "discovery/stop_pause.h"

#include <algorithm>
#include <thread>

namespace discovery {

bool PauseUnlessStopped(std::stop_token stop, std::chrono::milliseconds length) {
  // Short naps rather than a condition variable woken by the stop: a stop
  // callback that notifies a variable its waiter is about to destroy can
  // leave that waiter stuck in the destruction (seen with GCC 12's library).
  const auto until = std::chrono::steady_clock::now() + length;
  for (;;) {
    if (stop.stop_requested()) return false;
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(10)));
  }
}

}  // namespace discovery
