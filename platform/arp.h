#pragma once
// Address resolution for the subnet sweep: one sweep over an ascending range
// of IPv4 addresses, asked target by target in that order. Each Resolve
// blocks until that target answered or was given up, but requests run ahead
// of the caller, so silent addresses do not cost one timeout each.
//
// Two engines stand behind this interface: a raw packet socket opened once at
// program start (PrepareArp), or, without the privilege for it, the kernel's
// own neighbour resolution. Both give the same answers; the raw one is faster
// and keeps retrying silent addresses longer.

#include <array>
#include <cstdint>
#include <memory>
#include <stop_token>

#include "platform/status.h"

namespace platform {

using MacAddress = std::array<uint8_t, 6>;

enum class ArpEngine { kRawSocket, kKernelNeighbour };

// Opens the raw packet socket while the process may, then drops every
// capability it holds, so nothing after start-up runs privileged. Call once,
// before any other thread starts. A failure only means sweeps use the kernel's
// neighbour resolution; the status says why.
Status PrepareArp();

// Only opens the raw socket, keeping the process's privileges (for tests that
// still need them after the sweep engine is set up).
Status OpenArpSocket();

// Closes the raw socket (tests that move to another namespace); sweeps
// created afterwards use the kernel's neighbour resolution until it is reopened.
void CloseArpSocket();

// Which engine a sweep created now would use.
ArpEngine CurrentArpEngine();

class ArpSweep {
 public:
  enum class Result { kAnswered, kSilent, kStopped };

  // A sweep over `count` addresses starting at `first` (host byte order; the
  // range wraps like unsigned arithmetic). Requests start going out at once,
  // on a thread of the sweep's own, in the calling thread's network namespace.
  // Per-address state is bounded by a window, never by `count`.
  static std::unique_ptr<ArpSweep> Create(uint32_t first, uint32_t count);
  // Forces one engine (tests, benchmark). kRawSocket needs OpenArpSocket first.
  static std::unique_ptr<ArpSweep> Create(uint32_t first, uint32_t count, ArpEngine engine);

  virtual ~ArpSweep() = default;

  // REQUIRES: targets asked in ascending order from `first`, each once.
  // kAnswered fills `mac`; kStopped when `stop` was requested (seen within
  // about 50 ms).
  virtual Result Resolve(uint32_t target, MacAddress& mac, std::stop_token stop) = 0;
};

}  // namespace platform
