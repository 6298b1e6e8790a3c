// The command line's entry after start-up: the subcommand chosen by the
// first argument (see cli.h).

#include "cli/cli.h"

#include "cli/exit_status.h"
#include "cli/usage.h"

namespace cli {

int RunCli(const std::vector<std::string>& args, const CliContext& context) {
  Output out(context.console);
  if (args.empty()) return UsageError(out, "no command given", kMainUsage);
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "wake") return RunWake(rest, context);
  if (command == "probe") return RunProbe(rest, context);
  if (command == "list") return RunList(rest, context);
  if (command == "adapters") return RunAdapters(rest, context);
  if (command == "--help" || command == "-h" || command == "help") {
    // "help probe", "--help wake": that command's usage.
    if (rest.empty()) return ShowHelp(out, kMainUsage);
    const std::string_view usage = UsageOf(rest[0]);
    if (usage.empty() || rest.size() > 1) return UsageError(out, "no help for '" + rest.back() + "'", kMainUsage);
    return ShowHelp(out, usage);
  }
  if (command == "--version") {
    out.Line("tolvane-cli " TOLVANE_VERSION);
    return out.Flush() || out.Closed() ? kExitDone : kExitRefused;
  }
  return UsageError(out, "unknown command '" + command + "'", kMainUsage);
}

bool AsksArp(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  if (args[0] == "probe") return true;
  return args[0] == "wake" && WakeWaits(std::vector<std::string>(args.begin() + 1, args.end()));
}

}  // namespace cli
