#pragma once
// The command line's usage texts and how a usage error is reported: one
// line saying what was wrong and one naming the help to read, on stderr,
// status 3.

#include <stop_token>
#include <string_view>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/console_out.h"
#include "cli/formats.h"

namespace cli {

extern const char kMainUsage[];
extern const char kWakeUsage[];
extern const char kProbeUsage[];
extern const char kListUsage[];
extern const char kAdaptersUsage[];

// The usage of `command` ("probe"), empty for no command.
std::string_view UsageOf(std::string_view command);

// `usage` names the command whose help the second line points to.
int UsageError(Output& out, std::string_view what, std::string_view usage);

// The usage asked for with --help, on stdout; status 0.
int ShowHelp(Output& out, std::string_view usage);

// A command's options with the -h and --help every command takes.
std::vector<OptionSpec> WithHelp(std::span<const OptionSpec> specs);

// Parses a command's arguments (every command also takes -h and --help).
// nullopt: go on; otherwise the status to end with, after a usage error or
// the help.
std::optional<int> ParseCommandLine(Output& out, const std::vector<std::string>& args,
                                    std::span<const OptionSpec> specs, std::string_view usage, Arguments& arguments);

// The listing format that --json or --csv asks for (text without either);
// nullopt after the usage error for both, whose status is then 3.
std::optional<Format> FormatOption(Output& out, const Arguments& arguments, std::string_view usage);

// The end of a listing: what is kept is written; 1, with `what` said, when
// stdout refused it (a closed pipe is no refusal).
int FinishListing(Output& out, std::string_view what);

// The failure of a send, a read or a write: 2 when it was for want of
// permission, else 1, with `what` said on stderr.
int SystemError(Output& out, std::string_view what, bool denied);

// Waits `ms` milliseconds; false when `stop` came first.
bool SleepUnlessStopped(std::stop_token stop, long ms);

}  // namespace cli
