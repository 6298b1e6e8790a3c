// The neighbour-table engine's logic on a fake table (the real one is read
// under Wine in tests/windows): a sweep wider than one socket's buffer
// finds every host, settles every silent address and stays within the
// system's table; a target is silent only after a read that began late
// enough, so slow reads lose no late answer; a failed read settles nothing;
// a datagram the system drops while others fill its table is sent again;
// datagrams spread over the sockets, pass a full one by and wait when every
// buffer is full; and nothing reads on once the engine has ended.

#include "platform/arp_table_reader.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "discovery/sweep_core.h"
#include "tests/common/fake_lan.h"
#include "tests/common/windows_arp_fakes.h"

using namespace discovery;

namespace {

using platform::ArpIo;
using platform::ArpReport;
using platform::MacAddress;
using testing_support::FakeNeighbourLan;
using testing_support::kFirst;
using testing_support::MacOf;
using namespace std::chrono_literals;

// The system gives up after 300 ms here, not 3 s; the engine waits 10 %
// more, as it does on the real one, and looks for a dropped datagram ten
// times as early (its resends then cover 310 ms).
constexpr platform::TableTiming kTiming{
    .silentAfter = 330'000'000, .readEvery = 5'000'000, .listedWithin = 10'000'000};

FakeNeighbourLan::Settings QuickLan() {
  FakeNeighbourLan::Settings settings;
  settings.systemGiveUp = 300ms;
  return settings;
}

class FakeTableIo final : public platform::TableArpIo {
 public:
  FakeTableIo(FakeNeighbourLan& lan, platform::TableTiming timing) : TableArpIo(lan.Calls(), timing) {}
  std::vector<std::pair<uint32_t, MacAddress>> OwnAddresses() override { return {}; }
  bool OnLink(uint32_t) override { return true; }
};

class Recorder final : public SweepListener {
 public:
  void OnAnswer(uint32_t address, const MacAddress& mac) override { answers[address] = mac; }
  std::map<uint32_t, MacAddress> answers;
};

// Collects from `io` until `count` reports came or 5 s passed; each report
// with its time after `since`.
std::vector<std::pair<ArpReport, int64_t>> CollectReports(ArpIo& io, size_t count, int64_t since) {
  std::vector<std::pair<ArpReport, int64_t>> timed;
  std::vector<ArpReport> reports;
  const int64_t until = io.Now() + 5'000'000'000;
  while (timed.size() < count && io.Now() < until) {
    reports.clear();
    io.Collect(until, reports);
    for (const ArpReport& report : reports) timed.emplace_back(report, io.Now() - since);
  }
  return timed;
}

TEST(TableArpIoTest, WideSweepFindsEveryHostWithinTheSystemsLimits) {
  // The system gives up after 600 ms: at 2,000 datagrams a second the
  // engine's width is reached, as it is with the real 3 s.
  constexpr uint32_t kCount = 1500;
  const std::set<uint32_t> hosts = testing_support::SpreadHosts(kFirst, kCount, 40);
  FakeNeighbourLan::Settings settings;
  settings.systemGiveUp = 600ms;
  settings.readTakes = 20ms;
  FakeNeighbourLan lan(hosts, settings);
  Recorder recorder;
  {
    FakeTableIo io(lan, {.silentAfter = 660'000'000, .readEvery = 5'000'000});
    ASSERT_EQ(SweepEnd::kComplete, RunSweep(io, kFirst, kCount, recorder, {}));
  }
  const FakeNeighbourLan::Counts ended = lan.Snapshot();

  std::set<uint32_t> found;
  for (const auto& [address, mac] : recorder.answers) {
    found.insert(address);
    EXPECT_EQ(mac, MacOf(address)) << address;
  }
  EXPECT_EQ(found, hosts);
  EXPECT_EQ(ended.datagrams.size(), kCount);
  for (const auto& [address, times] : ended.datagrams) EXPECT_EQ(times, 1) << address;
  EXPECT_EQ(ended.tableFull, 0);
  EXPECT_LE(ended.mostUnresolved, platform::kTableWidth);
  EXPECT_GT(ended.mostUnresolved, platform::kTableWidth * 9 / 10) << "the sweep stayed narrow";
  for (size_t socket = 0; socket < ended.mostHeldBy.size(); ++socket)
    EXPECT_LE(ended.mostHeldBy[socket], platform::kDatagramsPerSocket) << socket;

  // The reader ended with the engine.
  EXPECT_EQ(ended.reading, 0);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(lan.Snapshot().reads, ended.reads);
}

TEST(TableArpIoTest, SilentOnlyAfterAReadThatBeganLateEnough) {
  // Reads take 100 ms, so one that ends well past 330 ms began before the
  // late host's answer at 320 ms: it must not make the host silent.
  FakeNeighbourLan::Settings settings = QuickLan();
  settings.readTakes = 100ms;
  const uint32_t late = kFirst, silent = kFirst + 1;
  FakeNeighbourLan lan({}, settings);
  lan.AnswerAfter(late, 320ms);
  FakeTableIo io(lan, kTiming);
  const int64_t sent = io.Now();
  ASSERT_EQ(io.Send(late), ArpIo::Sent::kSent);
  ASSERT_EQ(io.Send(silent), ArpIo::Sent::kSent);

  const auto reports = CollectReports(io, 2, sent);
  ASSERT_EQ(reports.size(), 2u);
  for (const auto& [report, after] : reports) {
    if (report.address == late) {
      EXPECT_TRUE(report.answered);
      EXPECT_EQ(report.mac, MacOf(late));
    } else {
      EXPECT_EQ(report.address, silent);
      EXPECT_FALSE(report.answered);
      EXPECT_GE(after, kTiming.silentAfter);
    }
  }
}

TEST(TableArpIoTest, AFailedReadSettlesNothing) {
  // Reads fail for longer than a target's wait, while the host's answer
  // is already in the table.
  FakeNeighbourLan::Settings settings = QuickLan();
  settings.readTakes = 50ms;
  settings.failingReads = 10;
  const uint32_t host = kFirst, silent = kFirst + 1;
  FakeNeighbourLan lan({host}, settings);
  FakeTableIo io(lan, kTiming);
  ASSERT_EQ(io.Send(host), ArpIo::Sent::kSent);
  ASSERT_EQ(io.Send(silent), ArpIo::Sent::kSent);

  const auto reports = CollectReports(io, 2, io.Now());
  EXPECT_GT(lan.Snapshot().reads, settings.failingReads);
  ASSERT_EQ(reports.size(), 2u);
  for (const auto& [report, after] : reports) EXPECT_EQ(report.answered, report.address == host) << report.address;
}

TEST(TableArpIoTest, DatagramsTheSystemDropsAreSentAgainAFewTimes) {
  // Other programs fill the table: the system drops our datagrams and says
  // nothing. A host is found once the table has room again within the
  // resends; while it stays full, each target gets its few resends only
  // and is settled as silent.
  for (bool staysFull : {false, true}) {
    SCOPED_TRACE(staysFull);
    const uint32_t host = kFirst, silent = kFirst + 1;
    FakeNeighbourLan lan({host}, QuickLan());
    lan.Crowd(1024);
    FakeTableIo io(lan, kTiming);
    ASSERT_EQ(io.Send(host), ArpIo::Sent::kSent);
    ASSERT_EQ(io.Send(silent), ArpIo::Sent::kSent);
    if (!staysFull) {
      // Past the first resends, which are dropped too.
      std::this_thread::sleep_for(100ms);
      lan.Crowd(0);
    }
    const auto reports = CollectReports(io, 2, io.Now());
    ASSERT_EQ(reports.size(), 2u);
    for (const auto& [report, after] : reports)
      EXPECT_EQ(report.answered, !staysFull && report.address == host) << report.address;
    const FakeNeighbourLan::Counts counts = lan.Snapshot();
    EXPECT_GT(counts.tableFull, 0);
    EXPECT_GE(counts.datagrams.at(host), 2);
    EXPECT_LE(counts.datagrams.at(silent), 1 + platform::kTableResends);
    if (staysFull) {
      EXPECT_EQ(counts.datagrams.at(host), 1 + platform::kTableResends);
    }
  }
}

TEST(TableArpIoTest, DatagramsSpreadOverTheSocketsAndWaitWhenAllAreFull) {
  // Buffers of three datagrams; nobody answers, and nothing settles within the test.
  for (size_t sockets : {1, 2, 3}) {
    SCOPED_TRACE(sockets);
    FakeNeighbourLan::Settings settings;
    settings.sockets = sockets;
    settings.perSocket = 3;
    FakeNeighbourLan lan({}, settings);
    FakeTableIo io(lan, {.silentAfter = 60'000'000'000, .readEvery = 5'000'000});
    // The sweep keeps no more unresolved than the open sockets hold.
    EXPECT_EQ(io.Schedule().maxPending, sockets * platform::kDatagramsPerSocket);
    const uint32_t fit = static_cast<uint32_t>(3 * sockets);
    for (uint32_t i = 0; i < fit; ++i) EXPECT_EQ(io.Send(kFirst + i), ArpIo::Sent::kSent) << i;
    EXPECT_EQ(io.Send(kFirst + fit), ArpIo::Sent::kLater);
    for (uint32_t held : lan.Snapshot().mostHeldBy) EXPECT_EQ(held, 3u);
  }
}

TEST(TableArpIoTest, AFullSocketPassesTheDatagramToOneWithRoom) {
  // The system holds a silent target's datagram for 3 s, longer than the
  // engine waits here, so the buffers fill unevenly behind its back.
  FakeNeighbourLan::Settings settings;
  settings.sockets = 2;
  settings.perSocket = 3;
  FakeNeighbourLan lan({}, settings);
  FakeTableIo io(lan, {.silentAfter = 50'000'000, .readEvery = 5'000'000});
  for (uint32_t i = 0; i < 3; ++i) ASSERT_EQ(io.Send(kFirst + i), ArpIo::Sent::kSent);
  ASSERT_EQ(CollectReports(io, 3, io.Now()).size(), 3u);  // settled silent; the buffers hold 2 and 1
  for (uint32_t i = 3; i < 6; ++i) EXPECT_EQ(io.Send(kFirst + i), ArpIo::Sent::kSent) << i;
  EXPECT_EQ(io.Send(kFirst + 6), ArpIo::Sent::kLater);
}

TEST(TableArpIoTest, WithoutASocketEveryTargetIsSilentAtOnce) {
  FakeNeighbourLan::Settings settings;
  settings.sockets = 0;
  FakeNeighbourLan lan({kFirst}, settings);
  FakeTableIo io(lan, kTiming);
  Recorder recorder;
  EXPECT_EQ(SweepEnd::kComplete, RunSweep(io, kFirst, 8, recorder, {}));
  EXPECT_TRUE(recorder.answers.empty());
  EXPECT_TRUE(lan.Snapshot().datagrams.empty());
}

}  // namespace
