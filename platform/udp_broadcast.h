#pragma once
// UDP datagrams for the wake-up, each on a socket that lives for that
// datagram only, with the broadcast option set. The payload is bytes; the
// only texts are the Status's, as platform/status.h says.

#include <cstdint>
#include <span>

#include "platform/broadcast_choice.h"
#include "platform/status.h"

namespace platform {

// 255.255.255.255, in host byte order.
inline constexpr uint32_t kLimitedBroadcast = 0xFFFFFFFFu;

// Sends `payload` once to `to` (host byte order):`port`. With `via`, it
// leaves through that adapter from that address, needing no route; without,
// through the system's route. Returns the failed call and the system's reason.
Status SendUdpDatagram(std::span<const uint8_t> payload, uint32_t to, uint16_t port, const BroadcastSource* via);

// Whether a failed send found no route to its destination (nothing left).
bool IsNoRoute(const Status& status);

// Sends `payload` once to 255.255.255.255:`port` over `system`
// (platform/system.h). Where the limited broadcast has no route (no
// default route), the datagram goes once more through the adapter
// ChooseBroadcastSource picks: the first attempt put nothing on the wire,
// so exactly one datagram still leaves.
class System;
Status SendLimitedBroadcast(System& system, std::span<const uint8_t> payload, uint16_t port);

}  // namespace platform
