#pragma once
// tolvane-cli: wake, probe, list and adapters over the same core as the
// window, for scripts, cron and Task Scheduler. Everything the process
// brings (its streams, the system its commands ask, its interrupt, its own
// path, what start-up learned about the ARP engine) comes in here, so tests
// run it in-process over a system of their own.

#include <stop_token>
#include <string>
#include <vector>

#include "cli/console_out.h"
#include "cli/vendor_column.h"
#include "platform/system.h"

namespace cli {

struct CliContext {
  Console& console;
  // Adapters, routes, ARP, datagrams and the clock: platform::RealSystem()
  // in the program.
  platform::System& system;
  std::stop_token interrupt;  // Ctrl+C
  std::string programPath;    // UTF-8, for advice on the fast sweep
  std::string arpFallbackReason;  // why the fast engine could not be opened; empty when it was
  VendorTableLoader loadVendorTable = {};  // empty: the build's own table
};

// The arguments after the program's name; returns the exit status.
int RunCli(const std::vector<std::string>& args, const CliContext& context);

// Whether the command these arguments name will ask ARP (probe, wake
// --wait), so start-up opens the ARP engine before dropping privileges.
bool AsksArp(const std::vector<std::string>& args);
bool WakeWaits(const std::vector<std::string>& args);  // the arguments after "wake"

// The subcommands, each with its own arguments.
int RunWake(const std::vector<std::string>& args, const CliContext& context);
int RunProbe(const std::vector<std::string>& args, const CliContext& context);
int RunList(const std::vector<std::string>& args, const CliContext& context);
int RunAdapters(const std::vector<std::string>& args, const CliContext& context);

}  // namespace cli
