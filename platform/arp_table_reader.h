#pragma once
// Address resolution where the system offers no call that asks for one
// address, only its neighbour table (Windows without SendARP, as under
// Wine): an empty datagram to a target makes the system resolve it before
// sending, and reading the table shows who answered. No OS calls here: the
// datagrams and the table read are injected (NeighbourCalls), so the logic
// is tested with a fake table.
//
// Each target the system has not resolved yet holds its datagram in the
// sending socket's buffer, and the default buffer holds about 256 empty
// ones; the width of the sweep comes from spreading the datagrams over
// several sockets. The system's own table bounds it too: Linux (which is
// what Wine runs on) keeps at most gc_thresh3 = 1,024 neighbours by default,
// some of them there already, so we keep kTableWidth = 960 unresolved.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/arp.h"

namespace platform {

// Targets whose datagrams one socket holds at a time, a little under what
// its default send buffer fits.
constexpr uint32_t kDatagramsPerSocket = 240;
// Sockets the engine sends through, and so the targets it keeps unresolved.
constexpr uint32_t kTableSockets = 4;
constexpr uint32_t kTableWidth = kTableSockets * kDatagramsPerSocket;

// One IPv4 entry of the system's neighbour table.
struct NeighbourRow {
  uint32_t address = 0;   // host order
  bool answered = false;  // false: still resolving, or given up
  MacAddress mac{};       // when answered
};

// The system calls the engine makes. ReadTable runs on the engine's reader
// thread, at the same time as SendDatagram may; calls of SendDatagram never
// overlap.
class NeighbourCalls {
 public:
  virtual ~NeighbourCalls() = default;
  // How many datagram sockets are open (0: none could be).
  virtual size_t Sockets() const = 0;
  // Sends one empty datagram to `target` (host order) through socket
  // `socket` < Sockets(), which sets off the system's resolution of it.
  // kLater: that socket's buffer is full for now.
  virtual ArpIo::Sent SendDatagram(size_t socket, uint32_t target) = 0;
  // Appends every IPv4 entry of the neighbour table; false when the table
  // could not be read.
  virtual bool ReadTable(std::vector<NeighbourRow>& rows) = 0;
};

struct TableTiming {
  // A target is silent once a read that began this long after its datagram
  // left still shows no answer: after the system has given up on it itself
  // (Linux: three probes a second apart).
  int64_t silentAfter = 3'300'000'000;
  // Reads begin at most this often.
  int64_t readEvery = 50'000'000;
  // A datagram that left sets off an entry at once, which stays until the
  // system gives up. A target that no read has listed yet, though one began
  // this long after its datagram, was dropped without a word, as Linux does
  // with a full table: it is sent again, and again after twice as long
  // each time.
  int64_t listedWithin = 100'000'000;
};

// Datagrams sent again to one target whose entry never showed: with the
// default times they cover 3.1 s of a full table.
constexpr int kTableResends = 5;

// The sweep I/O over those calls; our addresses and links come from the
// subclass.
class TableArpIo : public ArpIo {
 public:
  explicit TableArpIo(std::unique_ptr<NeighbourCalls> calls, TableTiming timing = {});
  // Stops the reader; waits for a read in progress.
  ~TableArpIo() override;
  TableArpIo(const TableArpIo&) = delete;
  TableArpIo& operator=(const TableArpIo&) = delete;

  const ArpSchedule& Schedule() const override { return m_schedule; }
  Sent Send(uint32_t target) override;
  void Collect(int64_t deadline, std::vector<ArpReport>& reports) override;

 private:
  struct Asked {
    int64_t at = 0;        // when its last datagram left
    size_t socket = 0;     // which socket's buffer holds it
    int resends = 0;       // datagrams sent again, its entry missing
    bool listed = false;   // its entry has shown in the table
  };
  using AskedMap = std::unordered_map<uint32_t, Asked>;

  void Read();
  // Reports what a read that began at `began` shows, and sends again to
  // targets it should list and does not. REQUIRES: m_lock held.
  void Settle(const std::vector<NeighbourRow>& rows, int64_t began);
  void Forget(AskedMap::iterator asked);

  const std::unique_ptr<NeighbourCalls> m_calls;
  const TableTiming m_timing;
  ArpSchedule m_schedule;

  std::mutex m_lock;
  // A target asked, reports ready, or stopping. A plain condition variable
  // and flag: waits on a stop token hung now and then under Wine.
  std::condition_variable m_changed;
  bool m_stopping = false;
  AskedMap m_asked;                              // unsettled targets
  std::vector<uint32_t> m_held;                  // [socket]: unsettled targets sent through it
  std::vector<ArpReport> m_reports;
  std::thread m_reader;  // last: it starts once everything above exists
};

}  // namespace platform
