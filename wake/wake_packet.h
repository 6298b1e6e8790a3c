#pragma once
// The wake-up datagram: six byte texts (as typed into the wake fields, in
// code page 936 bytes) turned into a hardware address, the 108-byte payload
// built from it, and its broadcast to 255.255.255.255, UDP port 5050.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/mac_address.h"
#include "platform/status.h"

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

// Test seam: while a sender is set, SendWakeUp hands it the payload and port
// instead of broadcasting, and returns its status. nullptr restores the
// broadcast. Lets tests outside a test LAN see what Wake would send.
using WakeSender = std::function<platform::Status(std::span<const uint8_t> payload, uint16_t port)>;
void SetWakeSender(WakeSender sender);

// Sends one wake-up datagram for the address in the six texts. Any empty text
// is an invalid entry and nothing is sent; a failed socket call is kSendFailed.
WakeResult SendWakeUp(const std::string& m1, const std::string& m2, const std::string& m3,
                      const std::string& m4, const std::string& m5, const std::string& m6);

}  // namespace wake
