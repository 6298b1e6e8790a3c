// ARP payload bytes (see arp_frame.h). Fields are written byte by byte in
// network order, so the result does not depend on the host's byte order.

#include "platform/arp_frame.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

constexpr uint16_t kHardwareEthernet = 1;
constexpr uint16_t kProtocolIpv4 = 0x0800;
constexpr uint16_t kRequest = 1;
constexpr uint16_t kReply = 2;

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}
void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}
uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }
uint32_t Get32(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

}  // namespace

ArpPayload BuildArpRequest(const MacAddress& senderMac, uint32_t senderIp, uint32_t target) {
  ArpPayload payload{};
  Put16(&payload[0], kHardwareEthernet);
  Put16(&payload[2], kProtocolIpv4);
  payload[4] = 6;
  payload[5] = 4;
  Put16(&payload[6], kRequest);
  std::copy(senderMac.begin(), senderMac.end(), &payload[8]);
  Put32(&payload[14], senderIp);
  Put32(&payload[24], target);
  return payload;
}

bool ParseArpReply(std::span<const uint8_t> bytes, ArpReply& reply) {
  // Filter out wild packets: short ones, other hardware or protocols, requests.
  if (bytes.size() < kArpPayloadSize) return false;
  if (Get16(&bytes[0]) != kHardwareEthernet || Get16(&bytes[2]) != kProtocolIpv4) return false;
  if (bytes[4] != 6 || bytes[5] != 4 || Get16(&bytes[6]) != kReply) return false;
  std::copy_n(&bytes[8], 6, reply.senderMac.begin());
  reply.senderIp = Get32(&bytes[14]);
  reply.targetIp = Get32(&bytes[24]);
  return true;
}

}  // namespace platform
