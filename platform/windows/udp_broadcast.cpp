// Windows' datagram send (platform/udp_broadcast.h).
//
// Like Linux, Windows can refuse the limited broadcast with "network
// unreachable" when there is no default route. A send through a chosen
// adapter binds the socket to that adapter's address, which needs no route.

#include "platform/udp_broadcast.h"

#include <cstdint>

#include "platform/windows/owned_handles.h"
#include "platform/windows/win_support.h"

namespace platform {

Status SendUdpDatagram(std::span<const uint8_t> payload, uint32_t to, uint16_t port, const BroadcastSource* via) {
  win::WinsockSession session;
  if (!session.status().ok()) return session.status();
  const win::OwnedSocket fd(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  if (!fd.valid()) return win::Failure("socket", static_cast<DWORD>(WSAGetLastError()));
  const BOOL on = TRUE;
  if (setsockopt(fd.get(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) != 0)
    return win::Failure("setsockopt(SO_BROADCAST)", static_cast<DWORD>(WSAGetLastError()));
  if (via) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(via->address);
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
      return win::Failure("bind", static_cast<DWORD>(WSAGetLastError()));
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(to);
  if (sendto(fd.get(), reinterpret_cast<const char*>(payload.data()), static_cast<int>(payload.size()), 0,
             reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR)
    return win::Failure("sendto", static_cast<DWORD>(WSAGetLastError()));
  return {};
}

bool IsNoRoute(const Status& status) { return status.code() == WSAENETUNREACH; }

}  // namespace platform
