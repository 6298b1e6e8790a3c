// Local interfaces, route lookups and the results window shared by the Linux
// ARP engines (see arp_linux.h).

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>

#include "platform/linux/arp_linux.h"

namespace platform::linux_arp {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void LocalInterfaces::Load() {
  m_byIndex.clear();
  m_own.clear();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return;
  // Hardware entries first, so addresses find their interface's MAC.
  for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
    if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
    Interface& entry = m_byIndex[ll->sll_ifindex];
    if (ll->sll_halen == 6) std::memcpy(entry.mac.data(), ll->sll_addr, 6);
    entry.arpCapable = ll->sll_halen == 6 && (it->ifa_flags & IFF_NOARP) == 0 &&
                       (it->ifa_flags & IFF_LOOPBACK) == 0 &&
                       (ll->sll_hatype == ARPHRD_ETHER || ll->sll_hatype == ARPHRD_IEEE802);
  }
  for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
    if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET) continue;
    int ifindex = static_cast<int>(if_nametoindex(it->ifa_name));
    uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
    Interface& entry = m_byIndex[ifindex];
    entry.addresses.push_back(address);
    m_own.emplace(address, entry.mac);
  }
  freeifaddrs(list);
}

const Interface* LocalInterfaces::ByIndex(int ifindex) const {
  auto it = m_byIndex.find(ifindex);
  return it == m_byIndex.end() ? nullptr : &it->second;
}

bool LocalInterfaces::OwnAddress(uint32_t address, MacAddress& mac) const {
  auto it = m_own.find(address);
  if (it == m_own.end()) return false;
  mac = it->second;
  return true;
}

bool RouteLookup::Lookup(uint32_t target, const LocalInterfaces& interfaces, int& ifindex,
                         uint32_t& source) {
  rtmsg request{};
  request.rtm_family = AF_INET;
  request.rtm_dst_len = 32;
  const nlmsghdr* msg = m_netlink.Ask(RTM_GETROUTE, &request, sizeof request, RTA_DST, target);
  if (msg == nullptr || msg->nlmsg_type != RTM_NEWROUTE) return false;
  const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(msg));
  if (route->rtm_type != RTN_UNICAST) return false;  // local, broadcast, unreachable...
  int oif = 0;
  uint32_t prefsrc = 0;
  auto attrLength = static_cast<unsigned>(RTM_PAYLOAD(msg));
  for (auto* attr = RTM_RTA(route); RTA_OK(attr, attrLength); attr = RTA_NEXT(attr, attrLength)) {
    if (attr->rta_type == RTA_OIF) std::memcpy(&oif, RTA_DATA(attr), sizeof oif);
    if (attr->rta_type == RTA_PREFSRC) {
      std::memcpy(&prefsrc, RTA_DATA(attr), sizeof prefsrc);
      prefsrc = ntohl(prefsrc);
    }
  }
  const Interface* out = interfaces.ByIndex(oif);
  if (out == nullptr) return false;
  if (prefsrc == 0) {
    if (out->addresses.empty()) return false;
    prefsrc = out->addresses.front();
  }
  ifindex = oif;
  source = prefsrc;
  return true;
}

WindowedSweep::WindowedSweep(uint32_t first, uint32_t count, uint32_t window)
    : m_first(first), m_count(count), m_window(window == 0 ? 1 : window), m_slots(m_window) {}

WindowedSweep::~WindowedSweep() { Stop(); }

void WindowedSweep::Start() {
  m_io = std::thread([this] { Run(); });
}

void WindowedSweep::Stop() {
  m_stopIo.store(true);
  if (m_io.joinable()) m_io.join();
}

void WindowedSweep::Finish(Slot& slot, SlotState state) {
  slot.state = state;
  if (slot.index == m_taken) m_finished.notify_all();
}

ArpSweep::Result WindowedSweep::Resolve(uint32_t target, MacAddress& mac, std::stop_token stop) {
  std::unique_lock lock(m_mutex);
  uint32_t index = target - m_first;
  if (index != m_taken || index >= m_count) return Result::kSilent;  // out of order: never asked
  Slot& slot = SlotOf(index);
  auto settled = [&] {
    return slot.index == index && (slot.state == SlotState::kAnswered || slot.state == SlotState::kSilent);
  };
  // Short waits, so a stop request is seen promptly.
  while (!settled()) {
    if (stop.stop_requested()) return Result::kStopped;
    m_finished.wait_for(lock, std::chrono::milliseconds(20));
  }
  ++m_taken;
  if (slot.state == SlotState::kAnswered) {
    mac = slot.mac;
    return Result::kAnswered;
  }
  return Result::kSilent;
}

}  // namespace platform::linux_arp
