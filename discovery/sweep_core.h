#pragma once
// The subnet sweep's scheduling, the same for every engine: targets asked in
// ascending order at the engine's pace, each silent one asked again at the
// engine's retry times and given up at its give-up time, many in flight at
// once so silent addresses cost no timeout each. Our own addresses answer
// with their own MAC and cost no request; addresses behind a gateway are
// silent and get none. Answers are handed on as they come, in any order.
//
// Per-target state is bounded by the engine's window, never by the range.

#include <cstdint>
#include <stop_token>

#include "platform/arp.h"

class SweepListener {
 public:
  virtual ~SweepListener() = default;
  // One answering address (host order), at most once per address.
  virtual void OnAnswer(uint32_t address, const platform::MacAddress& mac) = 0;
};

// Asks `count` addresses from `first` (host order; the range wraps like
// unsigned arithmetic). Returns true when every address was settled, false
// when `stop` ended it first (seen within about 20 ms).
bool RunSweep(platform::ArpIo& io, uint32_t first, uint32_t count, SweepListener& listener,
              std::stop_token stop);
