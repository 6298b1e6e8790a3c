#pragma once
// How a command that asks ARP (probe, wake --wait) names its engine: the
// name in its summary, and the one line on stderr, said once at the start,
// when it runs on the fallback, with why and what gives the fast engine.

#include <string>

#include "cli/cli.h"
#include "platform/arp.h"

namespace cli {

const char* ArpEngineName(platform::ArpEngine engine);

// "<doing> through the <engine>, which is slower (<why>); for the fast
// <task>: <advice>", or empty for the fast engine.
std::string FallbackEngineLine(platform::ArpEngine engine, const std::string& doing, const std::string& task,
                               const CliContext& context);

}  // namespace cli
