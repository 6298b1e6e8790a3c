// The limited broadcast with its fallback adapter (see udp_broadcast.h):
// the same decision on every system, over each system's send.

#include "platform/udp_broadcast.h"

#include <optional>

#include "platform/adapters.h"

namespace platform {

Status SendUdpBroadcast(std::span<const uint8_t> payload, uint16_t port) {
  Status status = SendUdpDatagram(payload, kLimitedBroadcast, port, nullptr);
  if (status.ok() || !IsNoRoute(status)) return status;
  AdapterList adapters;
  if (!GetAdapters(adapters).ok()) return status;
  const std::optional<BroadcastSource> source = ChooseBroadcastSource(adapters);
  if (!source) return status;
  return SendUdpDatagram(payload, kLimitedBroadcast, port, &*source);
}

}  // namespace platform
