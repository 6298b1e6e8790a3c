#pragma once
// The command line's usage texts and how a usage error is reported: one
// line saying what was wrong, then the usage, on stderr, status 3.

#include <stop_token>
#include <string_view>

#include "cli/console_out.h"

namespace cli {

extern const char kMainUsage[];
extern const char kWakeUsage[];
extern const char kProbeUsage[];
extern const char kListUsage[];
extern const char kAdaptersUsage[];

int UsageError(Output& out, std::string_view what, std::string_view usage);

// The usage asked for with --help, on stdout; status 0.
int ShowHelp(Output& out, std::string_view usage);

// The failure of a send, a read or a write: 2 when it was for want of
// permission, else 1, with `what` said on stderr.
int SystemError(Output& out, std::string_view what, bool denied);

// Waits `ms` milliseconds; false when `stop` came first.
bool SleepUnlessStopped(std::stop_token stop, long ms);

}  // namespace cli
