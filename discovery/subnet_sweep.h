#pragma once
// One sweep of a subnet, as every front end starts it: the range (an
// address and its mask, as ParseInetAddr gives them), the engine that asks,
// where the answers go and when to stop, all passed in. Nothing here is
// process-wide: the window's globals and its pause after each row are the
// window's own (probe_thread.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

#include "discovery/probe_range.h"
#include "discovery/sweep_core.h"
#include "platform/arp.h"

namespace discovery {

// Makes the I/O of one sweep; called only when there is something to ask.
using ArpIoFactory = std::function<std::unique_ptr<platform::ArpIo>()>;

struct SweepRequest {
  uint32_t address = 0;  // network byte order
  uint32_t mask = 0;     // network byte order
  // The ARP I/O over the system's adapters: each target is asked on the
  // adapter its route leaves through. Empty: the engine in use now.
  ArpIoFactory makeIo;
  // 0: address/mask is the subnet itself, swept as the window sweeps it.
  // Else the mask (network byte order) of the adapter's subnet that the
  // block address/mask lies in, which is then asked whole but for that
  // subnet's own network and broadcast addresses (ComputeBlockRange).
  uint32_t subnetMask = 0;
};

// The first address and count the request asks (count <= 0: nothing).
ProbeRange RangeOf(const SweepRequest& request);

// Asks every address of the range and hands each answer to `answers` on
// the calling thread as it comes, in any order. kStopped once `stop` ends it.
SweepEnd SweepSubnet(const SweepRequest& request, SweepListener& answers, std::stop_token stop);

}  // namespace discovery
