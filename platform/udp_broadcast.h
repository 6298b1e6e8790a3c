#pragma once
// One UDP datagram to the IPv4 limited broadcast address 255.255.255.255,
// on a socket that lives for this datagram only. The payload is bytes; the
// only texts are the Status's, as platform/status.h says.

#include <cstdint>
#include <span>

#include "platform/status.h"

namespace platform {

// Sends `payload` once to 255.255.255.255:`port` with the broadcast option set.
// Where the limited broadcast has no route (no default route), the datagram
// leaves through the first up, non-loopback, broadcast-capable adapter that
// has an IPv4 address. Returns the failed call and the system's reason.
Status SendUdpBroadcast(std::span<const uint8_t> payload, uint16_t port);

}  // namespace platform
