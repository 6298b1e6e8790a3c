#pragma once
// The wake-up datagram: six byte texts (as typed into the wake fields, in
// code page 936 bytes) turned into a hardware address, the 108-byte payload
// built from it, and its broadcast to 255.255.255.255, UDP port 5050.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/mac_address.h"
#include "platform/status.h"

namespace platform {
class System;
}

namespace wake {

constexpr uint16_t kWakePort = 5050;
constexpr size_t kWakePacketSize = 108;

using platform::MacAddress;
using WakePacket = std::array<uint8_t, kWakePacketSize>;

// The six texts joined, cut into byte pieces and each piece converted
// (discovery/mac_parse.h): anything goes but an empty text, which the
// caller refuses first.
MacAddress MacFromTexts(const std::string& m1, const std::string& m2, const std::string& m3,
                        const std::string& m4, const std::string& m5, const std::string& m6);

// 0xFF six times, then the address 17 times.
WakePacket BuildWakePacket(const MacAddress& mac);

struct WakeResult {
  enum Outcome { kSent, kInvalidEntry, kSendFailed };
  Outcome outcome = kSent;
  platform::Status status;  // the failed call and the system's reason for kSendFailed

  explicit operator bool() const { return outcome == kSent; }
};

// Sends one wake-up datagram for the address in the six texts to the limited
// broadcast over `system` (platform::SendLimitedBroadcast). Any empty text
// is an invalid entry and nothing is sent; a failed socket call is kSendFailed.
WakeResult SendWakeUp(platform::System& system, const std::string& m1, const std::string& m2,
                      const std::string& m3, const std::string& m4, const std::string& m5,
                      const std::string& m6);

}  // namespace wake
