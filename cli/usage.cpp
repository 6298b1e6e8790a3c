// The usage texts (see usage.h); the manual page tolvane-cli(1) says the same at length.

#include "cli/usage.h"

#include <chrono>
#include <string>
#include <utility>

#include "cli/exit_status.h"
#include "discovery/stop_pause.h"

namespace cli {

const char kMainUsage[] =
    "usage: tolvane-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
    "       tolvane-cli --version | --help\n"
    "commands:\n"
    "  wake TARGET...   send the wake-up datagram to a MAC, or to an address in the host file\n"
    "  probe [CIDR]     sweep a subnet with ARP and print each host that answers, with its vendor\n"
    "  list [FILE]      print the records of a host file (default IP_MAC.DAT), with vendors\n"
    "  adapters         print the local network adapters\n"
    "'tolvane-cli help COMMAND' describes a command.\n";

const char kWakeUsage[] =
    "usage: tolvane-cli wake [OPTIONS] TARGET...\n"
    "TARGET is a MAC (00:11:22:33:44:55, 00-11-22-33-44-55, 0011.2233.4455 or\n"
    "001122334455) or an IPv4 address looked up in the host file.\n"
    "  --file FILE           the host file (default IP_MAC.DAT)\n"
    "  --port N              UDP port (default 5050)\n"
    "  --to ADDRESS          send to this address (a subnet's broadcast, or a host)\n"
    "  -I, --interface NAME|ADDRESS\n"
    "                        send from this adapter, to its own subnet's broadcast\n"
    "  --count N             send N datagrams per target (default 1)\n"
    "  --interval MS         between repeats (default 1000)\n"
    "  --wait SECONDS        then ask ARP until each target answers at its address\n"
    "                        with its MAC (status 0) or SECONDS pass (status 4);\n"
    "                        the datagram goes again every --interval meanwhile\n"
    "                        (every second; --count caps them)\n"
    "  --ip ADDRESS          with --wait: the address of the target given by MAC\n"
    "                        (a target given by address answers there)\n"
    "  --json                with --wait: one object per target on stdout\n"
    "  -v, --verbose         say on stderr what was sent\n";

const char kProbeUsage[] =
    "usage: tolvane-cli probe [OPTIONS] [CIDR]\n"
    "Sweeps CIDR (inside the adapter's subnet; every address of it), or the\n"
    "adapter's whole subnet.\n"
    "  -I, --interface NAME|ADDRESS\n"
    "                        the adapter (default: the IPv4 default route's, else\n"
    "                        the one the window shows first)\n"
    "  --json                one JSON object per host\n"
    "  --csv                 CSV with a header line\n"
    "  --save[=FILE]         after a whole sweep, write the host file (default\n"
    "                        IP_MAC.DAT); a cut short one never replaces it\n"
    "  --no-vendor           leave out the vendor of each MAC\n"
    "  -q, --quiet           no summary or progress on stderr, errors only\n";

const char kListUsage[] =
    "usage: tolvane-cli list [--json | --csv] [--no-vendor] [FILE]\n"
    "Prints the records of the host file FILE (default IP_MAC.DAT), in file order,\n"
    "each with the vendor of its MAC unless --no-vendor.\n";

const char kAdaptersUsage[] =
    "usage: tolvane-cli adapters [--json | --csv]\n"
    "Prints every local adapter: name, description, MAC, type, addresses and masks.\n";

namespace {

const struct {
  std::string_view name;
  std::string_view usage;
} kCommandUsages[] = {
    {"wake", kWakeUsage}, {"probe", kProbeUsage}, {"list", kListUsage}, {"adapters", kAdaptersUsage}};

}  // namespace

std::string_view UsageOf(std::string_view command) {
  for (const auto& entry : kCommandUsages)
    if (entry.name == command) return entry.usage;
  return {};
}

int UsageError(Output& out, std::string_view what, std::string_view usage) {
  out.Message(what);
  std::string hint = "see 'tolvane-cli --help'\n";
  for (const auto& entry : kCommandUsages)
    if (entry.usage == usage) hint = "see 'tolvane-cli " + std::string(entry.name) + " --help'\n";
  out.Raw(hint);
  return kExitUsage;
}

int ShowHelp(Output& out, std::string_view usage) {
  if (!usage.empty() && usage.back() == '\n') usage.remove_suffix(1);
  out.Line(usage);
  return out.Flush() || out.Closed() ? kExitDone : kExitRefused;
}

std::vector<OptionSpec> WithHelp(std::span<const OptionSpec> specs) {
  std::vector<OptionSpec> all(specs.begin(), specs.end());
  all.push_back({"help", 'h', OptionSpec::kNone});
  return all;
}

std::optional<int> ParseCommandLine(Output& out, const std::vector<std::string>& args,
                                    std::span<const OptionSpec> specs, std::string_view usage, Arguments& arguments) {
  std::string error;
  if (!arguments.Parse(args, WithHelp(specs), error)) return UsageError(out, error, usage);
  if (arguments.Has("help")) return ShowHelp(out, usage);
  return std::nullopt;
}

std::optional<Format> FormatOption(Output& out, const Arguments& arguments, std::string_view usage) {
  if (arguments.Has("json") && arguments.Has("csv")) {
    UsageError(out, "--json and --csv exclude each other", usage);
    return std::nullopt;
  }
  return arguments.Has("json") ? Format::kJson : arguments.Has("csv") ? Format::kCsv : Format::kText;
}

int FinishListing(Output& out, std::string_view what) {
  out.Flush();
  if (!out.Failed()) return kExitDone;
  out.Message("cannot write " + std::string(what));
  return kExitRefused;
}

int SystemError(Output& out, std::string_view what, bool denied) {
  out.Message(what);
  return denied ? kExitNoPermission : kExitRefused;
}

bool SleepUnlessStopped(std::stop_token stop, long ms) {
  return discovery::PauseUnlessStopped(std::move(stop), std::chrono::milliseconds(ms));
}

}  // namespace cli
