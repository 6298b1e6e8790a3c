// Definitions of the sweep's process-wide state (see probe_state.h).

#include "discovery/probe_state.h"

std::atomic<int> g_nProbeIdle{1};
std::atomic<uint32_t> g_dwProbeAddress{0};
std::atomic<uint32_t> g_dwProbeMask{0};
