#pragma once
// The kernel engine's one rule about the neighbour table: only a
// confirmation that came after our own request counts. An entry the table
// held before (confirmed by earlier traffic, or stale) proves nothing about
// now.

#include <cstdint>

#include "platform/linux/netlink.h"

namespace platform::linux_arp {

// Whether the wire confirmed `entry` at or after `askedAt` (read at `now`;
// both monotonic nanoseconds).
bool ConfirmedSince(const linux_net::Neighbour& entry, int64_t askedAt, int64_t now);

}  // namespace platform::linux_arp
