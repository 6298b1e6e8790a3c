// The ARP engine where SendARP is missing: the logic of
// platform/arp_table_reader.h over the real calls. An empty UDP datagram to
// the discard port makes the system resolve the target before sending, and
// the neighbour table (GetIpNetTable2) shows who answered.
//
// The datagrams go out through kTableSockets sockets, since each target the
// system has not resolved yet holds its datagram in its socket's send
// buffer: the default one fits about 256, and under Wine (Linux) a process
// cannot raise it past net.core.wmem_max.

#include <ws2tcpip.h>
#include <netioapi.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/arp_table_reader.h"
#include "platform/windows/arp_win.h"
#include "platform/windows/win_support.h"

namespace platform::win_arp {
namespace {

constexpr uint16_t kDiscardPort = 9;

// A static entry (NlnsPermanent) is no answer: the system never asks the
// wire about it, so it looks the same whether its machine is on or off.
bool Answered(const MIB_IPNET_ROW2& row) {
  switch (row.State) {
    case NlnsReachable:
    case NlnsStale:
    case NlnsDelay:
    case NlnsProbe:
      break;
    default:
      return false;
  }
  if (row.PhysicalAddressLength != 6) return false;
  // Addresses still resolving, or that never answered, show all zeros.
  return std::any_of(row.PhysicalAddress, row.PhysicalAddress + 6, [](UCHAR b) { return b != 0; });
}

class WinNeighbourCalls final : public NeighbourCalls {
 public:
  WinNeighbourCalls() {
    if (!m_session.status().ok()) return;
    for (uint32_t i = 0; i < kTableSockets; ++i) {
      SOCKET udp = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
      if (udp == INVALID_SOCKET) break;
      u_long nonBlocking = 1;
      ioctlsocket(udp, FIONBIO, &nonBlocking);
      m_sockets.push_back(udp);
    }
  }
  ~WinNeighbourCalls() override {
    for (SOCKET udp : m_sockets) closesocket(udp);
  }
  WinNeighbourCalls(const WinNeighbourCalls&) = delete;
  WinNeighbourCalls& operator=(const WinNeighbourCalls&) = delete;

  size_t Sockets() const override { return m_sockets.size(); }

  ArpIo::Sent SendDatagram(size_t socket, uint32_t target) override {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kDiscardPort);
    to.sin_addr.s_addr = htonl(target);
    if (sendto(m_sockets[socket], "", 0, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) != SOCKET_ERROR)
      return ArpIo::Sent::kSent;
    const int error = WSAGetLastError();
    // WSAENOBUFS also when the system's neighbour table is full.
    if (error == WSAEWOULDBLOCK || error == WSAENOBUFS) return ArpIo::Sent::kLater;
    return error == WSAENETDOWN || error == WSAENETUNREACH ? ArpIo::Sent::kLinkDown : ArpIo::Sent::kFailed;
  }

  bool ReadTable(std::vector<NeighbourRow>& rows) override {
    MIB_IPNET_TABLE2* table = nullptr;
    if (GetIpNetTable2(AF_INET, &table) != NO_ERROR) return false;
    for (ULONG i = 0; i < table->NumEntries; ++i) {
      const MIB_IPNET_ROW2& row = table->Table[i];
      if (row.Address.si_family != AF_INET) continue;
      NeighbourRow entry{ntohl(row.Address.Ipv4.sin_addr.s_addr), Answered(row), {}};
      if (entry.answered) std::copy_n(row.PhysicalAddress, entry.mac.size(), entry.mac.begin());
      rows.push_back(entry);
    }
    FreeMibTable(table);
    return true;
  }

 private:
  win::WinsockSession m_session;
  std::vector<SOCKET> m_sockets;
};

}  // namespace

std::unique_ptr<ArpIo> CreateTableIo() {
  return std::make_unique<OnLocalLinks<TableArpIo>>(std::make_unique<WinNeighbourCalls>());
}

}  // namespace platform::win_arp
