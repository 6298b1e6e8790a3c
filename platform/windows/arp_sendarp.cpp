// The ARP engine over SendARP: the pooled blocking calls of
// platform/arp_pool.h with the real call (kPoolWorkers at once, each on a
// small stack), and our adapters for what is on the link.

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/arp_pool.h"
#include "platform/windows/arp_win.h"
#include "platform/windows/win_support.h"

namespace platform::win_arp {
namespace {

bool CallSendArp(uint32_t target, MacAddress& mac) {
  ULONG buffer[2] = {};
  ULONG length = sizeof buffer;
  if (SendARP(htonl(target), 0, buffer, &length) != NO_ERROR || length < mac.size()) return false;
  std::memcpy(mac.data(), buffer, mac.size());
  return mac != MacAddress{};
}

}  // namespace

std::unique_ptr<ArpIo> CreateSendArpIo() { return std::make_unique<OnLocalLinks<PooledArpIo>>(CallSendArp); }

}  // namespace platform::win_arp
