// The wake-up datagram: from six byte texts to a broadcast. All lengths and
// offsets are in bytes of the code page 936 texts, never in characters.

#include "wake/wake_packet.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/udp_broadcast.h"

namespace wake {

int32_t HexPairToByte(std::string_view piece) {
  if (piece.size() > 2) return 0;
  char buf[3] = {0, 0, 0};
  std::memcpy(buf, piece.data(), piece.size());
  // strtol's long is 64 bits here; the saturated values of the 32-bit
  // original are LONG_MAX/LONG_MIN there, and a 2-byte piece never reaches them.
  const long value = std::strtol(buf, nullptr, 16);
  if (value == 0 || value == LONG_MAX || value == LONG_MIN) return 0;
  return static_cast<int32_t>(value);
}

std::array<std::string, 6> CutPieces(std::string_view joined) {
  std::array<std::string, 6> pieces;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const size_t at = i * 2;
    if (at < joined.size()) pieces[i] = std::string(joined.substr(at, 2));
  }
  return pieces;
}

std::array<std::string, 6> CutPieces(const std::string& m1, const std::string& m2,
                                     const std::string& m3, const std::string& m4,
                                     const std::string& m5, const std::string& m6) {
  return CutPieces(m1 + m2 + m3 + m4 + m5 + m6);
}

MacAddress MacFromTexts(const std::string& m1, const std::string& m2, const std::string& m3,
                        const std::string& m4, const std::string& m5, const std::string& m6) {
  const auto pieces = CutPieces(m1, m2, m3, m4, m5, m6);
  MacAddress mac{};
  for (size_t i = 0; i < mac.size(); ++i) {
    mac[i] = static_cast<uint8_t>(HexPairToByte(pieces[i]) & 0xFF);
  }
  return mac;
}

WakePacket BuildWakePacket(const MacAddress& mac) {
  WakePacket packet{};
  for (size_t i = 0; i < 6; ++i) packet[i] = 0xFF;
  for (size_t copy = 0; copy < 17; ++copy) {
    std::memcpy(packet.data() + 6 + copy * mac.size(), mac.data(), mac.size());
  }
  return packet;
}

WakeResult SendWakeUp(const std::string& m1, const std::string& m2, const std::string& m3,
                      const std::string& m4, const std::string& m5, const std::string& m6) {
  WakeResult result;
  if (m1.empty() || m2.empty() || m3.empty() || m4.empty() || m5.empty() || m6.empty()) {
    result.outcome = WakeResult::kInvalidEntry;
    return result;
  }
  const WakePacket packet = BuildWakePacket(MacFromTexts(m1, m2, m3, m4, m5, m6));
  result.status = platform::SendUdpBroadcast(packet, kWakePort);
  if (!result.status.ok()) result.outcome = WakeResult::kSendFailed;
  return result;
}

}  // namespace wake
