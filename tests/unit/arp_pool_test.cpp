// The pool of blocking resolution calls behind the SendARP engine, driven by
// the real sweep with a fake SendARP (the real one cannot run under Wine):
// every target asked exactly once, hosts found and silent addresses
// settled, calls overlap up to the pool's size and no further, a pool that
// cannot start threads still settles every target, and ending a sweep does
// not wait for a call that still blocks, while no worker outlives its call.

#include "platform/arp_pool.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "discovery/sweep_core.h"
#include "tests/common/fake_lan.h"
#include "tests/common/windows_arp_fakes.h"

using namespace discovery;

namespace {

using platform::MacAddress;
using testing_support::FakeSendArp;
using testing_support::JoinedThreads;
using testing_support::kFirst;
using namespace std::chrono_literals;

// Every third address answers.
std::set<uint32_t> EveryThird(uint32_t count) {
  std::set<uint32_t> hosts;
  for (uint32_t i = 0; i < count; i += 3) hosts.insert(kFirst + i);
  return hosts;
}

class FakeLinkIo final : public platform::PooledArpIo {
 public:
  FakeLinkIo(FakeSendArp& call, uint32_t workers, JoinedThreads& threads, int allowedThreads = 1 << 30)
      : PooledArpIo(call.Call(), workers, threads.Starter(allowedThreads)) {}
  std::vector<std::pair<uint32_t, MacAddress>> OwnAddresses() override { return {}; }
  bool OnLink(uint32_t) override { return true; }
};

class Recorder final : public SweepListener {
 public:
  void OnAnswer(uint32_t address, const MacAddress& mac) override { answers[address] = mac; }
  std::set<uint32_t> Found() const {
    std::set<uint32_t> found;
    for (const auto& [address, mac] : answers) found.insert(address);
    return found;
  }
  std::map<uint32_t, MacAddress> answers;
};

TEST(ArpPoolTest, SmallStackThreadsRunTheirWork) {
  std::mutex lock;
  std::condition_variable ran;
  int done = 0;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(platform::StartSmallStackThread([&] {
      // A worker's frames, with room to spare: a quarter of the stack.
      volatile char frame[platform::kPoolWorkerStack / 4];
      frame[0] = 1;
      frame[sizeof frame - 1] = frame[0];
      std::lock_guard guard(lock);
      ++done;
      ran.notify_all();
    }));
  }
  {
    std::unique_lock guard(lock);
    EXPECT_TRUE(ran.wait_for(guard, 5s, [&] { return done == 4; }));
  }
  // Nothing can join them: give them a moment to end before the process
  // does, as Wine may kill a process that exits while a thread is ending.
  std::this_thread::sleep_for(100ms);
}

TEST(ArpPoolTest, EveryTargetAskedOnceAndCallsOverlapUpToThePoolSize) {
  constexpr uint32_t kCount = 160, kWorkers = 16;
  const std::set<uint32_t> hosts = EveryThird(kCount);
  FakeSendArp call(hosts, 40ms);
  JoinedThreads threads;
  Recorder recorder;
  {
    FakeLinkIo io(call, kWorkers, threads);
    ASSERT_EQ(SweepEnd::kComplete, RunSweep(io, kFirst, kCount, recorder, {}));
  }
  EXPECT_EQ(recorder.Found(), hosts);
  for (const auto& [address, mac] : recorder.answers) EXPECT_EQ(mac, testing_support::MacOf(address)) << address;
  const std::map<uint32_t, int> asked = call.Asked();
  EXPECT_EQ(asked.size(), kCount);
  for (const auto& [address, times] : asked) EXPECT_EQ(times, 1) << address;
  EXPECT_LE(call.MostAtOnce(), static_cast<int>(kWorkers));
  EXPECT_GE(call.MostAtOnce(), static_cast<int>(kWorkers) / 2) << "the calls did not overlap";
  EXPECT_LE(threads.Started(), static_cast<int>(kWorkers));
  // Once the sweep has ended, its idle workers end too.
  EXPECT_TRUE(threads.AllEnded(5s));
}

TEST(ArpPoolTest, ThreadsThatCannotStartCostSpeedNotHosts) {
  constexpr uint32_t kCount = 30;
  const std::set<uint32_t> hosts = EveryThird(kCount);
  static const struct {
    int allowedThreads;
    bool anyAsked;
  } cases[] = {
      {0, false},  // nothing to ask with: every target is silent at once
      {2, true},   // two workers take every target in turn
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allowedThreads);
    FakeSendArp call(hosts, 5ms);
    JoinedThreads threads;
    Recorder recorder;
    {
      FakeLinkIo io(call, 8, threads, c.allowedThreads);
      ASSERT_EQ(SweepEnd::kComplete, RunSweep(io, kFirst, kCount, recorder, {}));
    }
    EXPECT_EQ(recorder.Found(), c.anyAsked ? hosts : std::set<uint32_t>{});
    EXPECT_EQ(call.Asked().size(), c.anyAsked ? kCount : 0u);
    EXPECT_LE(call.MostAtOnce(), c.allowedThreads);
    EXPECT_TRUE(threads.AllEnded(5s));
  }
}

TEST(ArpPoolTest, CollectWaitsForAReportOrTheDeadline) {
  FakeSendArp call({kFirst}, 40ms);
  JoinedThreads threads;
  FakeLinkIo io(call, 4, threads);
  std::vector<platform::ArpReport> reports;
  const int64_t start = io.Now();
  io.Collect(start + 30'000'000, reports);
  EXPECT_TRUE(reports.empty());
  EXPECT_GE(io.Now() - start, 30'000'000);

  ASSERT_EQ(io.Send(kFirst), platform::ArpIo::Sent::kSent);
  const int64_t sent = io.Now();
  while (reports.empty() && io.Now() - sent < 2'000'000'000) io.Collect(sent + 2'000'000'000, reports);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].address, kFirst);
  EXPECT_TRUE(reports[0].answered);
  EXPECT_LT(io.Now() - sent, 1'000'000'000) << "returned when the report came, not at the deadline";
}

TEST(ArpPoolTest, EndingTheSweepDoesNotWaitForABlockedCall) {
  FakeSendArp call({}, 1ms);
  JoinedThreads threads;
  call.Hold();
  {
    FakeLinkIo io(call, 4, threads);
    ASSERT_EQ(io.Send(kFirst + 1), platform::ArpIo::Sent::kSent);
    while (call.Running() == 0) std::this_thread::sleep_for(1ms);
  }  // the call is still held when io ends
  EXPECT_EQ(call.Finished(), 0) << "the destructor waited for the call";
  call.Release();
  // The worker finishes its call on its own, drops the result and ends.
  EXPECT_TRUE(threads.AllEnded(5s));
  EXPECT_EQ(call.Finished(), 1);
}

}  // namespace
