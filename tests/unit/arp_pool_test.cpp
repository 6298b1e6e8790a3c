// The pool of blocking resolution calls behind the SendARP engine, driven by
// the real sweep with a fake call (SendARP itself cannot run under Wine):
// every target asked exactly once, answers and silences both settle, calls
// overlap up to the pool's size and no further, and ending a sweep does not
// wait for a call that still blocks.

#include "platform/arp_pool.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "discovery/sweep_core.h"

namespace {

using platform::MacAddress;
using namespace std::chrono_literals;

constexpr uint32_t kFirst = 0xC6120001;  // 198.18.0.1
constexpr uint32_t kWorkers = 16;

// The fake call: every third address answers with a MAC made of its
// address, the others stay silent; either takes 40 ms, like a short timeout.
std::mutex g_lock;
std::map<uint32_t, int> g_asked;
std::atomic<int> g_running{0}, g_mostAtOnce{0};
std::atomic<bool> g_block{false};
std::atomic<int> g_finished{0};

bool Answers(uint32_t address) { return (address - kFirst) % 3 == 0; }

bool FakeCall(uint32_t target, MacAddress& mac) {
  const int now = ++g_running;
  for (int most = g_mostAtOnce; now > most && !g_mostAtOnce.compare_exchange_weak(most, now);) {
  }
  {
    std::lock_guard guard(g_lock);
    ++g_asked[target];
  }
  std::this_thread::sleep_for(40ms);
  while (g_block) std::this_thread::sleep_for(1ms);
  --g_running;
  ++g_finished;
  if (!Answers(target)) return false;
  mac = {0x02, 0, static_cast<uint8_t>(target >> 16), static_cast<uint8_t>(target >> 8), static_cast<uint8_t>(target),
         0x01};
  return true;
}

class FakeLinkIo final : public platform::PooledArpIo {
 public:
  FakeLinkIo() : PooledArpIo(FakeCall, kWorkers) {}
  std::vector<std::pair<uint32_t, MacAddress>> OwnAddresses() override { return {}; }
  bool OnLink(uint32_t) override { return true; }
};

class Recorder final : public SweepListener {
 public:
  void OnAnswer(uint32_t address, const MacAddress& mac) override { answers[address] = mac; }
  std::map<uint32_t, MacAddress> answers;
};

class ArpPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_asked.clear();
    g_running = 0;
    g_mostAtOnce = 0;
    g_block = false;
    g_finished = 0;
  }
};

TEST_F(ArpPoolTest, EveryTargetAskedOnceAndCallsOverlapUpToThePoolSize) {
  constexpr uint32_t kCount = 160;
  FakeLinkIo io;
  Recorder recorder;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(SweepEnd::kComplete, RunSweep(io, kFirst, kCount, recorder, {}));
  const auto took = std::chrono::steady_clock::now() - start;

  std::set<uint32_t> expected;
  for (uint32_t i = 0; i < kCount; ++i)
    if (Answers(kFirst + i)) expected.insert(kFirst + i);
  std::set<uint32_t> found;
  for (const auto& [address, mac] : recorder.answers) {
    found.insert(address);
    EXPECT_EQ(mac[4], static_cast<uint8_t>(address)) << address;
  }
  EXPECT_EQ(found, expected);
  {
    std::lock_guard guard(g_lock);
    EXPECT_EQ(g_asked.size(), kCount);
    for (const auto& [address, times] : g_asked) EXPECT_EQ(times, 1) << address;
  }
  EXPECT_LE(g_mostAtOnce.load(), static_cast<int>(kWorkers));
  EXPECT_GE(g_mostAtOnce.load(), static_cast<int>(kWorkers) / 2);
  // One call after another would take 160 x 40 ms = 6.4 s.
  EXPECT_LT(took, 2s);
}

TEST_F(ArpPoolTest, CollectWaitsForAReportOrTheDeadline) {
  FakeLinkIo io;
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

TEST_F(ArpPoolTest, EndingTheSweepDoesNotWaitForABlockedCall) {
  g_block = true;
  {
    FakeLinkIo io;
    ASSERT_EQ(io.Send(kFirst + 1), platform::ArpIo::Sent::kSent);
    while (g_running == 0) std::this_thread::sleep_for(1ms);
  }  // the call is still blocked when io ends
  EXPECT_EQ(g_finished.load(), 0) << "the destructor waited for the call";
  g_block = false;
  // The worker finishes on its own and drops its result.
  while (g_finished == 0) std::this_thread::sleep_for(1ms);
}

}  // namespace
