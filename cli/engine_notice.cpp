// Naming the ARP engine (see engine_notice.h).

#include "cli/engine_notice.h"

namespace cli {

const char* ArpEngineName(platform::ArpEngine engine) {
  switch (engine) {
    case platform::ArpEngine::kRawSocket: return "raw ARP socket";
    case platform::ArpEngine::kKernelNeighbour: return "kernel neighbour resolution";
    case platform::ArpEngine::kResolveCalls: return "SendARP calls";
    case platform::ArpEngine::kNeighbourTable: return "neighbour table";
  }
  return "?";
}

std::string FallbackEngineLine(platform::ArpEngine engine, const std::string& doing, const std::string& task,
                               const CliContext& context) {
  if (platform::IsFastArpEngine(engine)) return "";
  std::string line = doing + " through the " + ArpEngineName(engine) + ", which is slower";
  if (!context.arpFallbackReason.empty()) line += " (" + context.arpFallbackReason + ")";
  const std::string advice = platform::FastArpEngineAdvice(context.programPath);
  if (!advice.empty()) line += "; for the fast " + task + ": " + advice;
  return line;
}

}  // namespace cli
