// The fallback engine's notice (see engine_notice.h).

#include "cli/engine_notice.h"

#include "platform/arp_engine_names.h"

namespace cli {

std::string FallbackEngineLine(platform::ArpEngine engine, const std::string& doing, const std::string& task,
                               const CliContext& context) {
  if (platform::IsFastArpEngine(engine)) return "";
  std::string line = doing + " through the " + platform::ArpEnginePhrase(engine) + ", which is slower";
  if (!context.arpFallbackReason.empty()) line += " (" + context.arpFallbackReason + ")";
  const std::string advice = platform::FastArpEngineAdvice(context.programPath);
  if (!advice.empty()) line += "; for the fast " + task + ": " + advice;
  return line;
}

}  // namespace cli
