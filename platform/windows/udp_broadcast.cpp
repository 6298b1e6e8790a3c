// Windows implementation of the one-shot UDP broadcast (platform/udp_broadcast.h).
//
// Like Linux, Windows can refuse the limited broadcast with "network
// unreachable" when there is no default route. The first attempt then put
// nothing on the wire, so the datagram is sent once more from a socket bound
// to the first up adapter with an IPv4 address, which needs no route: still
// exactly one datagram leaves.

#include "platform/udp_broadcast.h"

#include <cstdint>

#include "platform/windows/owned_handles.h"
#include "platform/windows/win_support.h"

namespace platform {
namespace {

// The first adapter in GetAdaptersInfo's order that is not a loopback and
// has an IPv4 address (host order); 0 when there is none. GetAdaptersInfo
// lists only adapters that are up.
uint32_t FirstAdapterAddress() {
  win::AdaptersInfo list;
  if (!list.Load().ok()) return 0;
  for (const IP_ADAPTER_INFO* adapter = list.First(); adapter; adapter = adapter->Next) {
    if (adapter->Type == MIB_IF_TYPE_LOOPBACK) continue;
    for (const IP_ADDR_STRING* entry = &adapter->IpAddressList; entry; entry = entry->Next)
      if (uint32_t address = win::ParseDotted(entry->IpAddress.String); address != 0) return address;
  }
  return 0;
}

Status SendFrom(uint32_t source, std::span<const uint8_t> payload, const sockaddr_in& to, int& error) {
  error = 0;
  const win::OwnedSocket fd(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  if (!fd.valid()) return win::Failure("socket", static_cast<DWORD>(WSAGetLastError()));
  const BOOL on = TRUE;
  if (setsockopt(fd.get(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) != 0)
    return win::Failure("setsockopt(SO_BROADCAST)", static_cast<DWORD>(WSAGetLastError()));
  if (source != 0) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(source);
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
      return win::Failure("bind", static_cast<DWORD>(WSAGetLastError()));
  }
  if (sendto(fd.get(), reinterpret_cast<const char*>(payload.data()), static_cast<int>(payload.size()), 0,
             reinterpret_cast<const sockaddr*>(&to), sizeof to) == SOCKET_ERROR) {
    error = WSAGetLastError();
    return win::Failure("sendto", static_cast<DWORD>(error));
  }
  return {};
}

}  // namespace

Status SendUdpBroadcast(std::span<const uint8_t> payload, uint16_t port) {
  win::WinsockSession session;
  if (!session.status().ok()) return session.status();
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  int error = 0;
  Status status = SendFrom(0, payload, to, error);
  if (error == WSAENETUNREACH) {
    if (uint32_t source = FirstAdapterAddress(); source != 0) status = SendFrom(source, payload, to, error);
  }
  return status;
}

}  // namespace platform
