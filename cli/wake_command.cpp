// tolvane-cli wake: the window's wake-up datagram for each target, a MAC
// or an address looked up in the host file. Every target is resolved before
// anything is sent, so a bad one sends nothing for any (wake_targets.h).
// With --wait it then waits for each to answer ARP at its address
// (wake_wait.h).

#include <cstdint>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli/system_text.h"
#include "cli/usage.h"
#include "cli/wake_targets.h"
#include "cli/wake_wait.h"
#include "discovery/mac_text.h"
#include "hostlist/host_file.h"
#include "platform/broadcast_choice.h"
#include "platform/ipv4_text.h"
#include "platform/system.h"
#include "platform/udp_broadcast.h"
#include "wake/wake_packet.h"

namespace cli {
namespace {

// Checks a whole wake command line before the first datagram goes out, then sends. RunWake turns
// the options into a Destination, resolves the targets and takes one of two paths. With a wait it
// builds a WaitPlan and gives WakeAndWait a callback around Send; without one it sends the rounds
// itself, one datagram per distinct MAC. Both paths must pass Flood first. WakeWaits parses the
// same option table on its own, to tell from the arguments alone whether a run would wait.
constexpr auto kWakeOptions = std::to_array<OptionSpec>({
    {"file", 0, OptionSpec::kRequired},     {"port", 0, OptionSpec::kRequired},
    {"to", 0, OptionSpec::kRequired},       {"interface", 'I', OptionSpec::kRequired},
    {"count", 0, OptionSpec::kRequired},    {"interval", 0, OptionSpec::kRequired},
    {"verbose", 'v', OptionSpec::kNone},    {"wait", 0, OptionSpec::kRequired},
    {"ip", 0, OptionSpec::kRequired},       {"json", 0, OptionSpec::kNone},
});

// Between datagrams, for --count and for --wait alike.
constexpr long kDefaultIntervalMs = 1000;
// Holds only with --wait; a plain --count run may go down to an interval of 0.
constexpr long kLeastWaitIntervalMs = 100;

// Where the datagrams go and through which adapter.
struct Destination {
  // In host order. While asTheWindowSends holds, Send does not use it and only the verbose line
  // shows it.
  uint32_t to = platform::kLimitedBroadcast;
  uint16_t port = wake::kWakePort;
  std::optional<platform::BroadcastSource> via;
  // Cleared by --to and by --interface alike, because SendLimitedBroadcast is passed neither an
  // address nor an adapter.
  bool asTheWindowSends = true;  // the limited broadcast with its fallback adapter
};

platform::Status Send(platform::System& system, const platform::MacAddress& mac, const Destination& destination) {
  const wake::WakePacket packet = wake::BuildWakePacket(mac);
  if (destination.asTheWindowSends) return platform::SendLimitedBroadcast(system, packet, destination.port);
  return system.SendDatagram(packet, destination.to, destination.port, destination.via ? &*destination.via : nullptr);
}

// Why `targets` datagrams a round, `rounds` rounds `intervalMs` apart,
// would send more in one second than one command may; nullopt when not.
std::optional<std::string> Flood(size_t targets, long intervalMs, long rounds) {
  // With 300 targets every 250 ms, 4 rounds can start within a second, so 10 rounds peak at 1200
  // datagrams and are refused, while 3 rounds peak at 900 and pass. Zero rounds means no end, so
  // then the interval alone sets the limit.
  const int64_t busiest = BusiestSecond(targets, intervalMs, rounds);
  if (busiest <= kMostDatagramsPerSecond) return std::nullopt;
  return std::to_string(targets) + (targets == 1 ? " target" : " distinct targets") + " every " +
         std::to_string(intervalMs) + " ms would send more than " + std::to_string(kMostDatagramsPerSecond) +
         " wake-ups in one second, the most one command sends: raise --interval, lower --count or name fewer";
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
    if (auto refused = RefusedDestination(*address)) return UsageError(out, *refused, kWakeUsage);
    destination.to = *address;
    destination.asTheWindowSends = false;
  }
  if (auto name = arguments.Value("interface")) {
    platform::AdapterList adapters;
    if (const platform::Status read = context.system.ReadAdapters(adapters); !read.ok())
      return SystemError(out, "cannot read the adapter list: " + StatusText(read), platform::IsAccessDenied(read));
    destination.via = platform::FindBroadcastSource(adapters, *name);
    if (!destination.via)
      return UsageError(out, "no adapter '" + *name + "' that is up, can broadcast and has an IPv4 address",
                        kWakeUsage);
    // An address from --to is kept and the adapter only sets the way out; without one the datagram
    // goes to the broadcast address of the adapter's subnet.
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
  // Only a slip on the command line gets the pointer to the help; an unreadable host file or an
  // unusable record in it is reported by its message alone.
  if (targets.status == kExitUsage) return UsageError(out, targets.error, kWakeUsage);
  if (targets.status != kExitDone) {
    out.Message(targets.error);
    return targets.status;
  }

  if (wait) {
    // Read here even if --interface has read it already: WaitTargets needs the adapters' subnets
    // to refuse their network and broadcast addresses.
    platform::AdapterList adapters;
    if (const platform::Status read = context.system.ReadAdapters(adapters); !read.ok())
      return SystemError(out, "cannot read the adapter list: " + StatusText(read), platform::IsAccessDenied(read));
    std::string error;
    const std::vector<WaitTarget> waits = WaitTargets(targets.list, arguments.Value("ip"), adapters, error);
    // There is at least one operand by now, so an empty result can only mean that error was set.
    if (waits.empty()) return UsageError(out, error, kWakeUsage);
    // Repeats that fast would flood the LAN for as long as the wait.
    if (interval < kLeastWaitIntervalMs)
      return UsageError(out, "with --wait, --interval wants " + std::to_string(kLeastWaitIntervalMs) +
                                 " ms at least, not " + std::to_string(interval), kWakeUsage);
    // count is 1 when the option is absent, which here would stop the repeats after the first
    // datagram; 0 lets them go on until the target answers or the wait ends.
    const long rounds = arguments.Has("count") ? count : 0;
    // Counts pairs of MAC and address, not distinct MACs: one MAC awaited at two addresses gets
    // two datagrams a round.
    if (auto flood = Flood(waits.size(), interval, rounds)) return UsageError(out, *flood, kWakeUsage);
    const WaitPlan plan{.seconds = *wait,
                        .intervalMs = interval,
                        .maxDatagrams = rounds,
                        .json = arguments.Has("json"),
                        .verbose = arguments.Has("verbose")};
    // Captures locals by reference and is also called from the resending thread; that thread is
    // joined before WakeAndWait returns, so they outlive every call.
    const SendWakeUp send = [&](const platform::MacAddress& mac) { return Send(context.system, mac, destination); };
    return WakeAndWait(out, waits, plan, send, context);
  }

  const std::vector<platform::MacAddress> macs = DistinctMacs(targets.list);
  if (auto flood = Flood(macs.size(), interval, count)) return UsageError(out, *flood, kWakeUsage);
  for (long round = 0; round < count; ++round) {
    // Sleeps between rounds only, so 3 rounds at 1000 ms take about 2 s. The pause starts when a
    // round's sends are done, so slow sends push later rounds back.
    if (round > 0 && !SleepUnlessStopped(context.interrupt, interval)) return kExitInterrupted;
    for (const platform::MacAddress& mac : macs) {
      const platform::Status sent = Send(context.system, mac, destination);
      // The first refused send ends the command; datagrams already sent stay sent, and the
      // remaining MACs and rounds are dropped.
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

// False for arguments that do not parse and when help is asked for, as neither gets as far as
// waiting. The value of --wait is not checked here, so true does not promise that RunWake accepts
// it.
bool WakeWaits(const std::vector<std::string>& args) {
  Arguments arguments;
  std::string error;
  return arguments.Parse(args, WithHelp(kWakeOptions), error) && arguments.Has("wait") && !arguments.Has("help");
}

}  // namespace cli
