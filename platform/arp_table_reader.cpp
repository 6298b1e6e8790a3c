// The neighbour-table engine's logic (see arp_table_reader.h).
//
// Reading the table can be slow (under Wine a few hundred milliseconds once
// it holds many entries), so a reader thread reads it over and over, at most
// every 50 ms, and the sweep never waits for a read. The table tells no
// failure apart from "not yet", so the reader itself settles a target as
// silent once a read that began 3.3 s after its datagram left still shows no
// answer. That is after the system has given up itself (under Wine, Linux:
// three probes 1 s apart), which counts every probe's answer, and it keeps
// the system's unresolved entries at our own pending ones. Settling earlier
// left the system resolving far more than that at once: on a /20 it then
// dropped requests without a word and hosts went missing. The sweep's own
// give-up is only a safety net behind the reader.
//
// The table is shared by every program on the machine (under Wine, by
// every network namespace too), so others can fill it even while we keep
// within it. Linux then drops a datagram that needs a new entry and still
// reports it sent; since an entry shows as soon as its datagram has left,
// a target that early reads never list is sent again, a few times at most
// and further apart each time.

#include "platform/arp_table_reader.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <numeric>
#include <utility>
#include <vector>

namespace platform {

TableArpIo::TableArpIo(std::unique_ptr<NeighbourCalls> calls, TableTiming timing)
    : m_calls(std::move(calls)),
      m_timing(timing),
      m_schedule{
          .retries = {},
          .lossRetries = {},
          .giveUp = 10'000'000'000,
          .ratePerSecond = 2000,
          .burst = 16,
          // Without a socket nothing is asked (Send fails at once).
          .maxPending = std::clamp<uint32_t>(static_cast<uint32_t>(m_calls->Sockets()) * kDatagramsPerSocket, 1,
                                             kTableWidth),
          // Answers settle out of order: room beyond the pending ones.
          .window = 2 * kTableWidth,
      },
      m_held(m_calls->Sockets(), 0) {
  m_reader = std::thread([this] { Read(); });
}

TableArpIo::~TableArpIo() {
  {
    std::lock_guard guard(m_lock);
    m_stopping = true;
  }
  m_changed.notify_all();
  m_reader.join();
}

ArpIo::Sent TableArpIo::Send(uint32_t target) {
  std::lock_guard guard(m_lock);
  // Without a socket nothing can set off a resolution: silent at once.
  if (m_held.empty()) return Sent::kFailed;
  // The emptiest socket first; a full one passes the datagram on.
  std::vector<size_t> order(m_held.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return m_held[a] < m_held[b]; });
  for (size_t socket : order) {
    const Sent sent = m_calls->SendDatagram(socket, target);
    if (sent == Sent::kLater) continue;
    if (sent == Sent::kSent && m_asked.emplace(target, Asked{MonotonicNs(), socket}).second) {
      ++m_held[socket];
      m_changed.notify_all();
    }
    return sent;
  }
  return Sent::kLater;
}

void TableArpIo::Collect(int64_t deadline, std::vector<ArpReport>& reports) {
  std::unique_lock guard(m_lock);
  const std::chrono::steady_clock::time_point until{std::chrono::nanoseconds(deadline)};
  m_changed.wait_until(guard, until, [&] { return !m_reports.empty(); });
  reports.insert(reports.end(), m_reports.begin(), m_reports.end());
  m_reports.clear();
}

void TableArpIo::Forget(AskedMap::iterator asked) {
  --m_held[asked->second.socket];
  m_asked.erase(asked);
}

void TableArpIo::Settle(const std::vector<NeighbourRow>& rows, int64_t began) {
  for (const NeighbourRow& row : rows) {
    // Only targets we asked: the table also holds other neighbours.
    auto asked = m_asked.find(row.address);
    if (asked == m_asked.end()) continue;
    if (!row.answered) {
      asked->second.listed = true;
      continue;
    }
    Forget(asked);
    m_reports.push_back({row.address, true, row.mac});
  }
  for (auto asked = m_asked.begin(); asked != m_asked.end();) {
    auto next = std::next(asked);
    Asked& target = asked->second;
    const int64_t waited = began - target.at;
    if (waited >= m_timing.silentAfter) {
      m_reports.push_back({asked->first, false, {}});
      Forget(asked);
    } else if (!target.listed && target.resends < kTableResends &&
               waited >= m_timing.listedWithin << target.resends &&
               m_calls->SendDatagram(target.socket, asked->first) == Sent::kSent) {
      // Nothing resolves it: the system dropped the datagram. Each resend
      // waits twice as long, to outlast a table that stays full a while;
      // the wait for an answer starts again from it.
      target.at = MonotonicNs();
      ++target.resends;
    }
    asked = next;
  }
}

void TableArpIo::Read() {
  std::vector<NeighbourRow> rows;
  std::unique_lock guard(m_lock);
  for (;;) {
    m_changed.wait(guard, [&] { return m_stopping || !m_asked.empty(); });
    if (m_stopping) return;
    guard.unlock();
    const int64_t began = MonotonicNs();
    rows.clear();
    // A failed read settles nothing, not even the silent: their answers may
    // be in the table it could not read. The next read may work; the sweep's
    // own give-up ends targets if none ever does.
    const bool read = m_calls->ReadTable(rows);
    guard.lock();
    if (read) {
      const size_t before = m_reports.size();
      Settle(rows, began);
      if (m_reports.size() != before) m_changed.notify_all();
    }
    const std::chrono::steady_clock::time_point next{std::chrono::nanoseconds(began + m_timing.readEvery)};
    m_changed.wait_until(guard, next, [&] { return m_stopping; });
  }
}

}  // namespace platform
