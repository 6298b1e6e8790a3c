#pragma once
// The subnet sweep's scheduling, the same for every engine: targets asked in
// ascending order at the engine's pace, each silent one asked again at the
// engine's retry times and given up at its give-up time, many in flight at
// once so silent addresses cost no timeout each. Our own addresses answer
// with their own MAC and cost no request; addresses behind a gateway are
// silent and get none. Answers are handed on as they come, in any order.
//
// A request that did not leave is asked again shortly and starts no
// give-up; a link down for over 3 s, or for 30 s over all its flaps, cuts
// the sweep short (a link without carrier counts as down: the engines say
// so). Once it is back, silence settles nothing until the first answer (or
// for 3 s): the far side may take a moment to carry traffic again. While
// nothing but our own address has answered, silent addresses are given 3 s,
// and never less than the slowest answer took and a quarter more (up to
// 3 s). An answer
// to any request that left counts while the sweep runs, even after its
// address was given up. Retries widen only on evidence of loss: an answer
// to a repeat far later than a first request is typically answered.
//
// Per-target state is bounded by the engine's window, never by the range,
// but for one bit per address (up to a /8) that lets late answers count.

#include <cstdint>
#include <stop_token>

#include "platform/arp.h"

namespace discovery {

class SweepListener {
 public:
  virtual ~SweepListener() = default;
  // One answering address (host order), at most once per address.
  virtual void OnAnswer(uint32_t address, const platform::MacAddress& mac) = 0;
  // One more address taken up (asked, or known without asking), in
  // ascending order: a sweep that ends early says how far it came.
  virtual void OnTaken(uint32_t address) { (void)address; }
};

enum class SweepEnd {
  kComplete,  // every address was settled
  kStopped,   // `stop` ended it first (seen within about 20 ms)
  kCutShort,  // the link stayed down: addresses were left unasked
};

// Asks `count` addresses from `first` (host order; the range wraps like
// unsigned arithmetic).
SweepEnd RunSweep(platform::ArpIo& io, uint32_t first, uint32_t count, SweepListener& listener,
                  std::stop_token stop);

}  // namespace discovery
