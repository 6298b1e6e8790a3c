#pragma once
// The ARP payload of IPv4 over Ethernet, as the raw engine sends and reads
// it: 28 bytes after the Ethernet header. Pure byte work, no OS calls, so it
// is tested against reference bytes on every platform. No texts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/arp.h"

namespace platform {

inline constexpr size_t kArpPayloadSize = 28;
using ArpPayload = std::array<uint8_t, kArpPayloadSize>;

// A who-has request for `target` from our `senderIp` on the link with
// `senderMac`; the target's hardware address is left zero. Addresses in host
// byte order.
ArpPayload BuildArpRequest(const MacAddress& senderMac, uint32_t senderIp, uint32_t target);

struct ArpReply {
  uint32_t senderIp = 0;  // host byte order: who answered
  uint32_t targetIp = 0;  // whom the answer is for
  MacAddress senderMac{};
};

// False for anything but an IPv4-over-Ethernet reply (operation 2).
bool ParseArpReply(std::span<const uint8_t> bytes, ArpReply& reply);

}  // namespace platform
