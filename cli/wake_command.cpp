// tolvane-cli wake: the window's wake-up datagram for each target, a MAC
// or an address looked up in the host file. Every target is resolved before
// anything is sent, so a bad one sends nothing for any. With --wait it then
// waits for each to answer ARP at its address (wake_wait.h).

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli/system_text.h"
#include "cli/usage.h"
#include "cli/wake_wait.h"
#include "discovery/adapter_source.h"
#include "discovery/mac_parse.h"
#include "discovery/mac_text.h"
#include "hostlist/host_file.h"
#include "platform/broadcast_choice.h"
#include "platform/ipv4_text.h"
#include "platform/udp_broadcast.h"
#include "wake/wake_packet.h"

namespace cli {
namespace {

const std::vector<OptionSpec> kWakeOptions = {
    {"file", 0, OptionSpec::kRequired},     {"port", 0, OptionSpec::kRequired},
    {"to", 0, OptionSpec::kRequired},       {"interface", 'I', OptionSpec::kRequired},
    {"count", 0, OptionSpec::kRequired},    {"interval", 0, OptionSpec::kRequired},
    {"verbose", 'v', OptionSpec::kNone},    {"wait", 0, OptionSpec::kRequired},
    {"ip", 0, OptionSpec::kRequired},       {"json", 0, OptionSpec::kNone},
};

// Between datagrams, for --count and for --wait alike.
constexpr long kDefaultIntervalMs = 1000;
constexpr long kLeastWaitIntervalMs = 100;

// Where the datagrams go and through which adapter.
struct Destination {
  uint32_t to = platform::kLimitedBroadcast;
  uint16_t port = wake::kWakePort;
  std::optional<platform::BroadcastSource> via;
  bool asTheWindowSends = true;  // the limited broadcast with its fallback adapter
};

// One target: as given, its MAC, and its address when the host file gave one.
struct Target {
  std::string given;
  platform::MacAddress mac{};
  std::optional<uint32_t> address;  // host order
};

// The targets, in order, or a message and a status.
struct Targets {
  std::vector<Target> list;
  std::string error;
  int status = kExitDone;
};

Targets ResolveTargets(const std::vector<std::string>& operands, const std::string& file) {
  Targets targets;
  std::optional<std::vector<hostlist::HostEntry>> rows;  // read once, when an address needs it
  for (const std::string& target : operands) {
    if (auto mac = discovery::ParseMacSpelling(target)) {
      targets.list.push_back({target, *mac, std::nullopt});
      continue;
    }
    const std::optional<uint32_t> address = platform::ParseDottedQuad(target);
    if (!address) {
      targets.error = "'" + target + "' is neither a MAC nor an IPv4 address";
      targets.status = kExitUsage;
      return targets;
    }
    if (!rows) {
      rows.emplace();
      const hostlist::LoadResult read = hostlist::ReadHostFile(FileArgument(file), *rows);
      if (!read.status.ok()) {
        targets.error = "cannot read the host file " + file + " for " + target + ": " + ReasonText(read.status);
        targets.status = platform::IsAccessDenied(read.status) ? kExitNoPermission : kExitRefused;
        return targets;
      }
    }
    const hostlist::HostEntry* found = nullptr;
    for (const hostlist::HostEntry& row : *rows)
      if (row.address == target) {
        found = &row;
        break;
      }
    if (!found) {
      targets.error = target + " is not in the host file " + file;
      targets.status = kExitUsage;
      return targets;
    }
    const std::optional<platform::MacAddress> mac = discovery::ParseMacSpelling(found->mac);
    if (!mac) {
      targets.error = "the host file " + file + " holds no valid MAC for " + target;
      targets.status = kExitRefused;
      return targets;
    }
    targets.list.push_back({target, *mac, address});
  }
  return targets;
}

// The targets of a wait, each with the address it should answer at: its
// host-file address, or --ip for the one target given by MAC. Empty with
// `error` set when that does not work out.
std::vector<WaitTarget> WaitTargets(const std::vector<Target>& targets, const std::optional<std::string>& ip,
                                    std::string& error) {
  std::optional<uint32_t> ipAddress;
  if (ip) {
    ipAddress = platform::ParseDottedQuad(*ip);
    if (!ipAddress) {
      error = "--ip wants an IPv4 address, not '" + *ip + "'";
      return {};
    }
  }
  const auto byMac = std::count_if(targets.begin(), targets.end(), [](const Target& t) { return !t.address; });
  if (ip && byMac != 1) {
    error = byMac == 0 ? "--ip is for a target given by MAC; one given by address answers there"
                       : "--ip gives the address of one target given by MAC; name the others by their "
                         "addresses in the host file";
    return {};
  }
  std::vector<WaitTarget> waits;
  for (const Target& target : targets) {
    if (!target.address && !ipAddress) {
      error = "wake --wait needs the address where " + target.given +
              " answers: give it with --ip ADDRESS, or name the target by its address in the host file";
      return {};
    }
    waits.push_back({target.given, target.mac, target.address ? *target.address : *ipAddress});
  }
  return waits;
}

platform::Status Send(const platform::MacAddress& mac, const Destination& destination) {
  const wake::WakePacket packet = wake::BuildWakePacket(mac);
  if (destination.asTheWindowSends) return platform::SendUdpBroadcast(packet, destination.port);
  return platform::SendUdpDatagram(packet, destination.to, destination.port,
                                   destination.via ? &*destination.via : nullptr);
}

}  // namespace

int RunWake(const std::vector<std::string>& args, const CliContext& context) {
  Output out(context.console);
  Arguments arguments;
  if (auto end = ParseCommandLine(out, args, kWakeOptions, kWakeUsage, arguments)) return *end;
  if (arguments.Operands().empty()) return UsageError(out, "wake needs a TARGET", kWakeUsage);

  Destination destination;
  if (auto port = arguments.Value("port")) {
    const auto number = ParseNumber(*port, 1, 65535);
    if (!number) return UsageError(out, "--port wants a number from 1 to 65535, not '" + *port + "'", kWakeUsage);
    destination.port = static_cast<uint16_t>(*number);
  }
  long count = 1;
  if (auto value = arguments.Value("count")) {
    const auto number = ParseNumber(*value, 1, 1000);
    if (!number) return UsageError(out, "--count wants a number from 1 to 1000, not '" + *value + "'", kWakeUsage);
    count = *number;
  }
  long interval = kDefaultIntervalMs;
  if (auto value = arguments.Value("interval")) {
    const auto number = ParseNumber(*value, 0, 3600000);
    if (!number) return UsageError(out, "--interval wants milliseconds from 0 to 3600000, not '" + *value + "'",
                                   kWakeUsage);
    interval = *number;
  }
  if (auto to = arguments.Value("to")) {
    const auto address = platform::ParseDottedQuad(*to);
    if (!address) return UsageError(out, "--to wants an IPv4 address, not '" + *to + "'", kWakeUsage);
    destination.to = *address;
    destination.asTheWindowSends = false;
  }
  if (auto name = arguments.Value("interface")) {
    platform::AdapterList adapters;
    if (const platform::Status read = discovery::ReadAdapterList(adapters); !read.ok())
      return SystemError(out, "cannot read the adapter list: " + StatusText(read), platform::IsAccessDenied(read));
    destination.via = platform::FindBroadcastSource(adapters, *name);
    if (!destination.via)
      return UsageError(out, "no adapter '" + *name + "' that is up, can broadcast and has an IPv4 address",
                        kWakeUsage);
    if (!arguments.Has("to")) destination.to = destination.via->SubnetBroadcast();
    destination.asTheWindowSends = false;
  }

  std::optional<long> wait;
  if (auto value = arguments.Value("wait")) {
    wait = ParseNumber(*value, 1, 86400);
    if (!wait) return UsageError(out, "--wait wants seconds from 1 to 86400, not '" + *value + "'", kWakeUsage);
  } else if (arguments.Has("ip") || arguments.Has("json")) {
    return UsageError(out, std::string(arguments.Has("ip") ? "--ip" : "--json") + " goes with --wait", kWakeUsage);
  }

  const std::string file = arguments.Value("file").value_or(hostlist::kHostFileName);
  const Targets targets = ResolveTargets(arguments.Operands(), file);
  if (targets.status == kExitUsage) return UsageError(out, targets.error, kWakeUsage);
  if (targets.status != kExitDone) {
    out.Message(targets.error);
    return targets.status;
  }

  if (wait) {
    std::string error;
    const std::vector<WaitTarget> waits = WaitTargets(targets.list, arguments.Value("ip"), error);
    if (waits.empty()) return UsageError(out, error, kWakeUsage);
    // Repeats that fast would flood the LAN for as long as the wait.
    if (interval < kLeastWaitIntervalMs)
      return UsageError(out, "with --wait, --interval wants " + std::to_string(kLeastWaitIntervalMs) +
                                 " ms at least, not " + std::to_string(interval), kWakeUsage);
    const WaitPlan plan{.seconds = *wait,
                        .intervalMs = interval,
                        .maxDatagrams = arguments.Has("count") ? count : 0,
                        .json = arguments.Has("json"),
                        .verbose = arguments.Has("verbose")};
    return WakeAndWait(out, waits, plan, [&](const platform::MacAddress& mac) { return Send(mac, destination); },
                       context.interrupt);
  }

  for (long round = 0; round < count; ++round) {
    if (round > 0 && !SleepUnlessStopped(context.interrupt, interval)) return kExitInterrupted;
    for (const Target& target : targets.list) {
      const platform::MacAddress& mac = target.mac;
      const platform::Status sent = Send(mac, destination);
      if (!sent.ok())
        return SystemError(out, "wake-up for " + discovery::FormatMacText(mac) + " not sent: " + StatusText(sent),
                           platform::IsAccessDenied(sent));
      if (arguments.Has("verbose"))
        out.Message("wake-up for " + discovery::FormatMacText(mac) + " sent to " +
                    platform::DottedQuadText(destination.to) + " port " + std::to_string(destination.port));
    }
  }
  return kExitDone;
}

bool WakeWaits(const std::vector<std::string>& args) {
  Arguments arguments;
  std::string error;
  std::vector<OptionSpec> specs = kWakeOptions;
  specs.push_back({"help", 'h', OptionSpec::kNone});
  return arguments.Parse(args, specs, error) && arguments.Has("wait") && !arguments.Has("help");
}

}  // namespace cli
