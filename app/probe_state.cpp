// Definitions of the window sweep's process-wide state (see probe_state.h).

#include "app/probe_state.h"

namespace app {

std::atomic<int> g_nProbeIdle{1};
std::atomic<uint32_t> g_dwProbeAddress{0};
std::atomic<uint32_t> g_dwProbeMask{0};

}  // namespace app
