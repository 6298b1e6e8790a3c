#pragma once
// The one line on stderr with which a command that asks ARP (probe, wake
// --wait) says, once at the start, that it runs on the fallback engine,
// why, and what gives the fast one. The engines' names are
// platform/arp_engine_names.h's.

#include <string>

#include "cli/cli.h"
#include "platform/arp.h"

namespace cli {

// "<doing> through the <engine>, which is slower (<why>); for the fast
// <task>: <advice>", or empty for the fast engine.
std::string FallbackEngineLine(platform::ArpEngine engine, const std::string& doing, const std::string& task,
                               const CliContext& context);

}  // namespace cli
