#pragma once
// Which adapter a broadcast leaves through when the program must pick one
// itself: the system has no route for the limited broadcast, or the user
// named an adapter. One rule on every system, over the adapter list: up,
// not a loopback, able to broadcast, with an IPv4 address. No texts.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/adapters.h"

namespace platform {

// An adapter to send from: its interface index, one of its IPv4 addresses
// and that address's mask (host byte order).
struct BroadcastSource {
  int index = 0;
  uint32_t address = 0;
  uint32_t mask = 0;
  // The adapter's own subnet's broadcast address.
  uint32_t SubnetBroadcast() const { return address | ~mask; }
};

// Whether the rule lets `adapter` send broadcasts.
bool CanBroadcast(const AdapterInfo& adapter);

// The first adapter in the system's order that the rule lets broadcast, from
// its first IPv4 address; nullopt when there is none.
std::optional<BroadcastSource> ChooseBroadcastSource(const AdapterList& adapters);

// The adapter named `nameOrAddress` (its name or friendly name, or one of its
// IPv4 addresses, from which it then sends), if the rule lets it broadcast.
std::optional<BroadcastSource> FindBroadcastSource(const AdapterList& adapters, std::string_view nameOrAddress);

}  // namespace platform
