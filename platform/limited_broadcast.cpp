// The limited broadcast with its fallback adapter (see udp_broadcast.h):
// the same decision on every system, over each system's send.

#include "platform/udp_broadcast.h"

#include <optional>

#include "platform/adapters.h"
#include "platform/system.h"

namespace platform {

Status SendLimitedBroadcast(System& system, std::span<const uint8_t> payload, uint16_t port) {
  Status status = system.SendDatagram(payload, kLimitedBroadcast, port, nullptr);
  if (status.ok() || !IsNoRoute(status)) return status;
  AdapterList adapters;
  if (!system.ReadAdapters(adapters).ok()) return status;
  const std::optional<BroadcastSource> source = ChooseBroadcastSource(adapters);
  if (!source) return status;
  return system.SendDatagram(payload, kLimitedBroadcast, port, &*source);
}

}  // namespace platform
