#pragma once
// Process-wide state of the window's subnet sweep, shared without locks
// between the window's thread and the sweep thread: the busy flag that
// guards Probe and the three list commands, and the address and mask a
// sweep was started with.

#include <atomic>
#include <cstdint>

namespace app {

// 1 while no sweep runs, 0 while one runs. Atomic: a plain int read by the
// window while the sweep writes it would be a data race.
extern std::atomic<int> g_nProbeIdle;
// Written by the window before the sweep starts, read by the sweep (network byte order).
extern std::atomic<uint32_t> g_dwProbeAddress;
extern std::atomic<uint32_t> g_dwProbeMask;

}  // namespace app
