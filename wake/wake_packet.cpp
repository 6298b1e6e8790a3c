// The wake-up datagram: from six byte texts to a broadcast. All lengths and
// offsets are in bytes of the code page 936 texts, never in characters.

#include "wake/wake_packet.h"

#include <cstdint>
#include <cstring>

#include "discovery/mac_parse.h"
#include "platform/udp_broadcast.h"

namespace wake {

MacAddress MacFromTexts(const std::string& m1, const std::string& m2, const std::string& m3,
                        const std::string& m4, const std::string& m5, const std::string& m6) {
  return discovery::MacFromPieces(discovery::CutPieces(m1 + m2 + m3 + m4 + m5 + m6));
}

WakePacket BuildWakePacket(const MacAddress& mac) {
  WakePacket packet{};
  for (size_t i = 0; i < 6; ++i) packet[i] = 0xFF;
  for (size_t copy = 0; copy < 17; ++copy) {
    std::memcpy(packet.data() + 6 + copy * mac.size(), mac.data(), mac.size());
  }
  return packet;
}

WakeResult SendWakeUp(platform::System& system, const std::string& m1, const std::string& m2,
                      const std::string& m3, const std::string& m4, const std::string& m5,
                      const std::string& m6) {
  WakeResult result;
  if (m1.empty() || m2.empty() || m3.empty() || m4.empty() || m5.empty() || m6.empty()) {
    result.outcome = WakeResult::kInvalidEntry;
    return result;
  }
  const WakePacket packet = BuildWakePacket(MacFromTexts(m1, m2, m3, m4, m5, m6));
  result.status = platform::SendLimitedBroadcast(system, packet, kWakePort);
  if (!result.status.ok()) result.outcome = WakeResult::kSendFailed;
  return result;
}

}  // namespace wake
