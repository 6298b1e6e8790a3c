// tolvane-cli wake's targets (see wake_targets.h).

#include "cli/wake_targets.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "cli/exit_status.h"
#include "cli/system_text.h"
#include "discovery/mac_parse.h"
#include "discovery/mac_text.h"
#include "hostlist/host_file.h"
#include "platform/ipv4_text.h"
#include "platform/udp_broadcast.h"

namespace cli {
namespace {

// What no machine's card has, said for a message; nullopt for a MAC one can have.
std::optional<std::string> NoMachinesMac(const platform::MacAddress& mac) {
  if (discovery::IsMachineMac(mac)) return std::nullopt;
  return mac[0] & 0x01 ? "a group (multicast or broadcast) address" : "the all-zero address";
}

// The blocks of the address space that hold no host on a link, said for a
// message; nullopt for an ordinary unicast address.
std::optional<std::string> SpecialBlock(uint32_t address) {
  if (address >> 24 == 0) return "in 0.0.0.0/8, which names this host, not another";
  if (address >> 24 == 127) return "a loopback address";
  if (address == platform::kLimitedBroadcast) return "the limited broadcast";
  if (address >> 28 == 0xE) return "a multicast address";
  if (address >> 28 == 0xF) return "a reserved address (240.0.0.0/4)";
  return std::nullopt;
}

// Whether `address` is the broadcast or network address of a subnet of one
// of the adapters (prefixes up to /30, where both are no host), said for a message.
std::optional<std::string> SubnetEdge(uint32_t address, const platform::AdapterList& adapters) {
  for (const platform::AdapterInfo& adapter : adapters)
    for (const platform::AdapterAddress& own : adapter.addresses) {
      const auto ours = platform::ParseDottedQuad(own.address), mask = platform::ParseDottedQuad(own.mask);
      if (!ours || !mask || *ours == 0 || (~*mask) < 3) continue;
      const uint32_t network = *ours & *mask;
      const std::string subnet =
          " of the subnet " + platform::DottedQuadText(network) + "/" + std::to_string(std::popcount(*mask)) +
          " of adapter '" + platform::ShownName(adapter) + "'";
      if (address == (network | ~*mask)) return "the broadcast address" + subnet;
      if (address == network) return "the network address" + subnet;
    }
  return std::nullopt;
}

}  // namespace

Targets ResolveTargets(const std::vector<std::string>& operands, const std::string& file) {
  Targets targets;
  const auto fail = [&](std::string error, int status) {
    targets.error = std::move(error);
    targets.status = status;
    return targets;
  };
  std::optional<std::vector<hostlist::HostEntry>> rows;  // read once, when an address needs it
  for (const std::string& target : operands) {
    if (auto mac = discovery::ParseMacSpelling(target)) {
      if (auto what = NoMachinesMac(*mac))
        return fail(target + " is " + *what + ", which no machine has", kExitUsage);
      targets.list.push_back({target, *mac, std::nullopt});
      continue;
    }
    const std::optional<uint32_t> address = platform::ParseDottedQuad(target);
    if (!address) return fail("'" + target + "' is neither a MAC nor an IPv4 address", kExitUsage);
    if (!rows) {
      rows.emplace();
      const hostlist::LoadResult read = hostlist::ReadHostFile(FileArgument(file), *rows);
      if (!read.status.ok())
        return fail("cannot read the host file " + file + " for " + target + ": " + ReasonText(read.status),
                    platform::IsAccessDenied(read.status) ? kExitNoPermission : kExitRefused);
    }
    const auto found = std::find_if(rows->begin(), rows->end(),
                                    [&](const hostlist::HostEntry& row) { return row.address == target; });
    if (found == rows->end()) return fail(target + " is not in the host file " + file, kExitUsage);
    const std::optional<platform::MacAddress> mac = discovery::ParseMacSpelling(found->mac);
    if (!mac) return fail("the host file " + file + " holds no valid MAC for " + target, kExitRefused);
    // A record the file holds, not a slip of the command line: refused as
    // an unusable record is.
    if (auto what = NoMachinesMac(*mac))
      return fail("the host file " + file + " holds " + discovery::FormatMacText(*mac) + " for " + target + ", " +
                      *what + ", which no machine has",
                  kExitRefused);
    targets.list.push_back({target, *mac, address});
  }
  return targets;
}

std::vector<WaitTarget> WaitTargets(const std::vector<Target>& targets, const std::optional<std::string>& ip,
                                    const platform::AdapterList& adapters, std::string& error) {
  std::optional<uint32_t> ipAddress;
  if (ip) {
    ipAddress = platform::ParseDottedQuad(*ip);
    if (!ipAddress) {
      error = "--ip wants an IPv4 address, not '" + *ip + "'";
      return {};
    }
  }
  // One MAC in several spellings is one target given by MAC.
  std::vector<platform::MacAddress> byMac;
  for (const Target& target : targets)
    if (!target.address && std::find(byMac.begin(), byMac.end(), target.mac) == byMac.end())
      byMac.push_back(target.mac);
  if (ip && byMac.size() != 1) {
    error = byMac.empty() ? "--ip is for a target given by MAC; one given by address answers there"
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
    const uint32_t address = target.address ? *target.address : *ipAddress;
    // Something would answer there (this host, a liar, the kernel's own
    // entry) that is never the woken host: refused before a fake answer.
    std::optional<std::string> what = SpecialBlock(address);
    if (!what) what = SubnetEdge(address, adapters);
    if (what) {
      error = (target.address ? "" : "--ip ") + platform::DottedQuadText(address) + " is " + *what +
              ": no host answers ARP there";
      return {};
    }
    const bool again = std::any_of(waits.begin(), waits.end(), [&](const WaitTarget& w) {
      return w.mac == target.mac && w.address == address;
    });
    if (!again) waits.push_back({target.given, target.mac, address});
  }
  return waits;
}

std::vector<platform::MacAddress> DistinctMacs(const std::vector<Target>& targets) {
  std::vector<platform::MacAddress> macs;
  for (const Target& target : targets)
    if (std::find(macs.begin(), macs.end(), target.mac) == macs.end()) macs.push_back(target.mac);
  return macs;
}

std::optional<std::string> RefusedDestination(uint32_t to) {
  if (to == platform::kLimitedBroadcast) return std::nullopt;
  const std::string said = "--to " + platform::DottedQuadText(to) + " is ";
  if (to >> 24 == 0) return said + "in 0.0.0.0/8, which names this host: the wake-up would never leave it";
  if (to >> 24 == 127) return said + "a loopback address: the wake-up would never leave this host";
  // A sleeping card is sure to take only broadcasts and frames for its own
  // MAC; many filter a group's frames out before their wake-up logic.
  if (to >> 28 == 0xE) return said + "a multicast address, which sleeping cards commonly filter out: "
                                     "give a subnet's broadcast address or a host's";
  if (to >> 28 == 0xF) return said + "a reserved address (240.0.0.0/4)";
  return std::nullopt;
}

int64_t BusiestSecond(size_t targets, long intervalMs, long rounds) {
  // Rounds on a grid from the first: ceil(1000 / interval) of them start within any one second.
  int64_t perSecond = intervalMs == 0 ? INT64_MAX : (1000 + int64_t{intervalMs} - 1) / intervalMs;
  if (rounds != 0) perSecond = std::min<int64_t>(perSecond, rounds);
  if (perSecond == INT64_MAX) return INT64_MAX;
  return static_cast<int64_t>(targets) * perSecond;
}

}  // namespace cli
