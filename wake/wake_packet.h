#pragma once
// The wake-up datagram: six byte texts (as typed into the wake fields, in
// code page 936 bytes) turned into a hardware address, the 108-byte payload
// built from it, and its broadcast to 255.255.255.255, UDP port 5050.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/mac_address.h"
#include "platform/status.h"

namespace wake {

constexpr uint16_t kWakePort = 5050;
constexpr size_t kWakePacketSize = 108;

using platform::MacAddress;
using WakePacket = std::array<uint8_t, kWakePacketSize>;

// The value of one piece as strtol base 16 reads it; 0 for a piece longer than
// 2 bytes and for the saturated results. The caller keeps the low 8 bits.
int32_t HexPairToByte(std::string_view piece);

// The six texts joined, cut into pieces of at most 2 bytes at byte offsets
// 0, 2, ... 10 (a piece may hold half of a double-byte character).
std::array<std::string, 6> CutPieces(const std::string& m1, const std::string& m2,
                                     const std::string& m3, const std::string& m4,
                                     const std::string& m5, const std::string& m6);
std::array<std::string, 6> CutPieces(std::string_view joined);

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

// Sends one wake-up datagram for the address in the six texts. Any empty text
// is an invalid entry and nothing is sent; a failed socket call is kSendFailed.
WakeResult SendWakeUp(const std::string& m1, const std::string& m2, const std::string& m3,
                      const std::string& m4, const std::string& m5, const std::string& m6);

}  // namespace wake
