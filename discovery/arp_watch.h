#pragma once
// Asking ARP for a few known addresses again and again until each answers
// as its caller wants: how a wake-up learns that its host came up. The
// asking goes through the sweep's engines (platform/arp.h), each address on
// the engine's own schedule: its retry times, then afresh once the engine
// gives up or reports the address silent. Every address is asked at once,
// so several hosts cost the time of the slowest, not the sum.

#include <cstdint>
#include <stop_token>
#include <vector>

#include "platform/arp.h"

namespace discovery {

class WatchListener {
 public:
  virtual ~WatchListener() = default;
  // `address` (host order) answered with `mac`; true when it needs asking
  // no more. An unwanted answer (another MAC) changes nothing: the address
  // is asked on the engine's schedule whatever else answers for it.
  virtual bool OnAnswer(uint32_t address, const platform::MacAddress& mac) = 0;
};

enum class WatchEnd {
  kSettled,  // every address answered as wanted, or is our own
  kTimeUp,   // io.Now() reached `until` first
  kStopped,  // `stop` came first (seen within about 20 ms)
};

// Asks each of `addresses` (host order, distinct) until the listener wants
// no more of it. Our own addresses answer with our MAC and are never asked.
// An address that cannot be asked now (no link reaches it) is tried again
// every second, as its route may come up.
WatchEnd WatchAddresses(platform::ArpIo& io, const std::vector<uint32_t>& addresses, int64_t until,
                        WatchListener& listener, std::stop_token stop);

}  // namespace discovery
