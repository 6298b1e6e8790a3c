#pragma once
// tolvane-cli wake's targets, settled before anything is sent: each operand
// read as a MAC or looked up in the host file, repeats merged, and what no
// machine can be refused (a group or all-zero MAC, an address no host on a
// link answers ARP at, a destination the datagram cannot usefully go to).
// Texts are UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/wake_wait.h"
#include "platform/adapters.h"
#include "platform/mac_address.h"

namespace cli {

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
  int status = 0;
};

// Reads the host file `file` only when an operand is an address.
Targets ResolveTargets(const std::vector<std::string>& operands, const std::string& file);

// The targets of a wait, each with the address it should answer at: its
// host-file address, or `ip` for the one target given by MAC; repeats of a
// MAC at one address count once. Empty with `error` set when that does not
// work out, or when an address is one no host answers ARP at (`adapters`
// gives the subnets whose own broadcast and network addresses those are).
std::vector<WaitTarget> WaitTargets(const std::vector<Target>& targets, const std::optional<std::string>& ip,
                                    const platform::AdapterList& adapters, std::string& error);

// The MACs of `targets`, each once: a datagram says nothing but the MAC.
std::vector<platform::MacAddress> DistinctMacs(const std::vector<Target>& targets);

// Why a wake-up may not be sent to `to` (host order); nullopt when it may.
std::optional<std::string> RefusedDestination(uint32_t to);

// One command sends at most this many datagrams in any one second.
inline constexpr long kMostDatagramsPerSecond = 1000;

// The datagrams of the busiest second when each of `targets` gets one a
// round, rounds `intervalMs` apart, `rounds` of them (0: no end).
int64_t BusiestSecond(size_t targets, long intervalMs, long rounds);

}  // namespace cli
