// Definitions of the sweep's process-wide state (see probe_state.h).

#include "discovery/probe_state.h"

#include <cstdint>
#include <utility>

namespace discovery {

namespace {

std::string g_arpFallbackReason;

}  // namespace

std::atomic<int> g_nProbeIdle{1};
std::atomic<uint32_t> g_dwProbeAddress{0};
std::atomic<uint32_t> g_dwProbeMask{0};

void SetArpFallbackReason(std::string reason) { g_arpFallbackReason = std::move(reason); }

const std::string& ArpFallbackReason() { return g_arpFallbackReason; }

}  // namespace discovery
