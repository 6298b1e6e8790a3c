// The ARP engine where SendARP is missing: an empty UDP datagram to the
// discard port makes the system resolve the target before sending, and the
// neighbour table (GetIpNetTable2) shows who answered.
//
// Reading the table can be slow (under Wine a few hundred milliseconds for a
// /24's entries), so a reader thread reads it over and over, at most every
// 50 ms, and the sweep never waits for a read. The table tells no failure
// apart from "not yet", so the reader itself settles a target as silent once
// a read that began 3.3 s after its first request still shows no answer.
// That is after the system has given up itself (under Wine, Linux: three
// probes 1 s apart), which counts every probe's answer, and it keeps the
// system's unresolved entries at our 256 pending. Settling earlier left the
// system resolving far more than that at once: on a /20 it then dropped
// requests without a word and hosts went missing. The sweep's own give-up
// is only a safety net behind the reader.

#include <ws2tcpip.h>
#include <netioapi.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>
#include <unordered_map>

#include "platform/windows/arp_win.h"
#include "platform/windows/win_support.h"

namespace platform::win_arp {
namespace {

const ArpSchedule kSchedule{
    .retries = {},
    .lossRetries = {},
    .giveUp = 10'000'000'000,
    .ratePerSecond = 2000,
    .burst = 16,
    .maxPending = 256,
    .window = 1024,
};
constexpr uint16_t kDiscardPort = 9;
constexpr int64_t kReadEveryNs = 50'000'000;
constexpr int64_t kSilentAfterNs = 3'300'000'000;

bool Resolved(const MIB_IPNET_ROW2& row) {
  switch (row.State) {
    case NlnsReachable:
    case NlnsStale:
    case NlnsDelay:
    case NlnsProbe:
    case NlnsPermanent:
      break;
    default:
      return false;
  }
  if (row.PhysicalAddressLength != 6) return false;
  // Addresses still resolving, or that never answered, show all zeros.
  return std::any_of(row.PhysicalAddress, row.PhysicalAddress + 6, [](UCHAR b) { return b != 0; });
}

class TableArpIo final : public ArpIo {
 public:
  TableArpIo() {
    m_links.Load();
    if (!m_session.status().ok()) return;
    m_udp = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    u_long nonBlocking = 1;
    if (m_udp != INVALID_SOCKET) ioctlsocket(m_udp, FIONBIO, &nonBlocking);
    m_reader = std::jthread([this](std::stop_token stop) { Read(stop); });
  }
  ~TableArpIo() override {
    if (m_reader.joinable()) {
      m_reader.request_stop();
      m_reader.join();
    }
    if (m_udp != INVALID_SOCKET) closesocket(m_udp);
  }

  const ArpSchedule& Schedule() const override { return kSchedule; }
  std::vector<std::pair<uint32_t, MacAddress>> OwnAddresses() override { return m_links.OwnAddresses(); }
  bool OnLink(uint32_t target) override { return m_links.OnLink(target); }
  int64_t Now() override { return MonotonicNs(); }
  Sent Send(uint32_t target) override;
  void Collect(int64_t deadline, std::vector<ArpReport>& reports) override;

 private:
  void Read(std::stop_token stop);
  // Reports what a read that began at `began` shows. REQUIRES: m_lock held.
  void Settle(const MIB_IPNET_TABLE2& table, int64_t began);

  LocalLinks m_links;
  win::WinsockSession m_session;
  SOCKET m_udp = INVALID_SOCKET;

  std::mutex m_lock;
  std::condition_variable_any m_changed;  // a target asked, or reports ready
  std::unordered_map<uint32_t, int64_t> m_asked;  // unsettled target -> first request
  std::vector<ArpReport> m_reports;
  std::jthread m_reader;  // last: it starts once everything above exists
};

ArpIo::Sent TableArpIo::Send(uint32_t target) {
  // Without the socket nothing can set off a resolution: silent at once.
  if (m_udp == INVALID_SOCKET) return Sent::kFailed;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(kDiscardPort);
  to.sin_addr.s_addr = htonl(target);
  if (sendto(m_udp, "", 0, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) == SOCKET_ERROR) {
    const int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK || error == WSAENOBUFS) return Sent::kLater;
    return error == WSAENETDOWN || error == WSAENETUNREACH ? Sent::kLinkDown : Sent::kFailed;
  }
  std::lock_guard guard(m_lock);
  if (m_asked.emplace(target, MonotonicNs()).second) m_changed.notify_all();
  return Sent::kSent;
}

void TableArpIo::Collect(int64_t deadline, std::vector<ArpReport>& reports) {
  std::unique_lock guard(m_lock);
  const std::chrono::steady_clock::time_point until{std::chrono::nanoseconds(deadline)};
  m_changed.wait_until(guard, until, [&] { return !m_reports.empty(); });
  reports.insert(reports.end(), m_reports.begin(), m_reports.end());
  m_reports.clear();
}

void TableArpIo::Settle(const MIB_IPNET_TABLE2& table, int64_t began) {
  for (ULONG i = 0; i < table.NumEntries; ++i) {
    const MIB_IPNET_ROW2& row = table.Table[i];
    const uint32_t address = ntohl(row.Address.Ipv4.sin_addr.s_addr);
    // Only targets we asked: the table also holds other neighbours and multicast entries.
    if (!Resolved(row) || m_asked.erase(address) == 0) continue;
    ArpReport report{address, true, {}};
    std::copy_n(row.PhysicalAddress, 6, report.mac.begin());
    m_reports.push_back(report);
  }
  std::erase_if(m_asked, [&](const auto& entry) {
    if (began - entry.second < kSilentAfterNs) return false;
    m_reports.push_back({entry.first, false, {}});
    return true;
  });
}

void TableArpIo::Read(std::stop_token stop) {
  std::unique_lock guard(m_lock);
  while (!stop.stop_requested()) {
    if (!m_changed.wait(guard, stop, [&] { return !m_asked.empty(); })) return;
    guard.unlock();
    const int64_t began = MonotonicNs();
    MIB_IPNET_TABLE2* table = nullptr;
    // A failed read settles nothing, not even the silent: their answers may
    // be in the table it could not read. The next read may work; the sweep's
    // own give-up ends targets if none ever does.
    if (GetIpNetTable2(AF_INET, &table) == NO_ERROR) {
      guard.lock();
      const size_t before = m_reports.size();
      Settle(*table, began);
      if (m_reports.size() != before) m_changed.notify_all();
      guard.unlock();
      FreeMibTable(table);
    }
    guard.lock();
    const std::chrono::steady_clock::time_point next{std::chrono::nanoseconds(began + kReadEveryNs)};
    m_changed.wait_until(guard, stop, next, [] { return false; });
  }
}

}  // namespace

std::unique_ptr<ArpIo> CreateTableIo() { return std::make_unique<TableArpIo>(); }

}  // namespace platform::win_arp
