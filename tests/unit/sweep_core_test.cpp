// The sweep's scheduling against a simulated LAN on a virtual clock: hosts
// that answer after a delay, lose requests or answers, answer twice, or never
// answer; answers nobody asked for; our own address; addresses behind a
// gateway; a stop in the middle; and the memory of a /16. Then the sweep
// thread's list: rows in address order however the answers come in.

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/probe_state.h"
#include "app/probe_thread.h"
#include "discovery/probe_range.h"
#include "discovery/sweep_core.h"
#include "tests/common/fake_lan.h"
#include "tests/common/fake_system.h"
#include "tests/common/row_recorder.h"

using namespace discovery;
using namespace app;

namespace {

using namespace testing_support;

// Bytes of heap in use now.
size_t HeapInUse() {
#ifdef _WIN32
  size_t used = 0;
  _HEAPINFO entry{};
  while (_heapwalk(&entry) == _HEAPOK)
    if (entry._useflag == _USEDENTRY) used += entry._size;
  return used;
#else
  return mallinfo2().uordblks;
#endif
}

class Recorder final : public SweepListener {
 public:
  void OnAnswer(uint32_t address, const MacAddress& mac) override {
    answers.push_back(address);
    macs[address] = mac;
  }
  void OnTaken(uint32_t address) override {
    EXPECT_TRUE(taken == 0 || address == lastTaken + 1) << "ascending, each once";
    ++taken;
    lastTaken = address;
  }
  std::vector<uint32_t> answers;
  uint32_t taken = 0, lastTaken = 0;
  std::map<uint32_t, MacAddress> macs;
};

std::set<uint32_t> Found(const Recorder& recorder) {
  return {recorder.answers.begin(), recorder.answers.end()};
}

struct HostCase {
  const char* name;
  Host host;
  bool found;
  size_t requests;        // requests to the host; 0: don't check
  size_t silentRequests;  // to each silent address: more once loss is seen
};

// Beside each host another one answers at once, as on any LAN: the sweep
// learns from it how soon first requests are answered.
TEST(SweepCore, HostBehaviours) {
  const HostCase cases[] = {
      {"answers at once", {}, true, 1, 3},
      {"first request lost", {.lostRequests = 1}, true, 2, 6},
      {"first two answers lost", {.lostAnswers = 2}, true, 3, 6},
      {"lost three times while nothing else is lost: given up", {.lostRequests = 3}, false, 3, 3},
      {"answers 1.25 s after its request", {.delay = 1250 * kMs}, true, 0, 6},
      {"answers after its give-up, while the sweep still runs", {.delay = 1320 * kMs}, true, 3, 3},
      {"answers after the sweep has ended", {.delay = 2000 * kMs}, false, 3, 3},
      {"answers twice", {.answersTwice = true}, true, 1, 3},
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLan lan;
    uint32_t target = kFirst + 9;  // silent addresses before it
    lan.hosts[target] = c.host;
    lan.hosts[kFirst + 200] = {};
    Recorder recorder;
    EXPECT_EQ(SweepEnd::kComplete, RunSweep(lan, kFirst, 254, recorder, {}));
    EXPECT_EQ(Found(recorder).count(target), c.found ? 1u : 0u);
    EXPECT_EQ(recorder.answers.size(), c.found ? 2u : 1u) << "listed once at most";
    if (c.requests != 0) {
      EXPECT_EQ(lan.requests[target].size(), c.requests);
    }
    EXPECT_EQ(lan.requests[kFirst].size(), c.silentRequests);
  }
}

TEST(SweepCore, RepeatedLossAsksEveryoneMoreOften) {
  FakeLan lan;
  lan.hosts[kFirst + 0] = {};
  lan.hosts[kFirst + 1] = {.lostRequests = 1};
  lan.hosts[kFirst + 200] = {.lostRequests = 4};  // found only by a fifth request
  Recorder recorder;
  EXPECT_EQ(SweepEnd::kComplete, RunSweep(lan, kFirst, 254, recorder, {}));
  EXPECT_EQ(Found(recorder), (std::set<uint32_t>{kFirst, kFirst + 1, kFirst + 200}));
  EXPECT_EQ(lan.requests[kFirst + 250].size(), 6u);
}

// On a busy machine a few answers are read late. They must not hide the
// loss that a host answering only its second request shows.
TEST(SweepCore, AFewLateAnswersDoNotHideLoss) {
  FakeLan lan;
  for (uint32_t i = 0; i < 3; ++i) lan.hosts[kFirst + i] = {.delay = 100 * kMs};
  for (uint32_t i = 3; i < 20; ++i) lan.hosts[kFirst + i] = {.delay = 1 * kMs};
  lan.hosts[kFirst + 20] = {.lostRequests = 1};
  lan.hosts[kFirst + 200] = {.lostRequests = 3};  // found only by a fourth request
  Recorder recorder;
  EXPECT_EQ(SweepEnd::kComplete, RunSweep(lan, kFirst, 254, recorder, {}));
  EXPECT_EQ(Found(recorder).count(kFirst + 200), 1u);
}

// Hosts that are only slow answer a first request after the first retry
// has gone: no loss, so no more requests than on a fast LAN. The answers
// to the repeats that follow are no evidence either.
TEST(SweepCore, SlowAnswersAreNoEvidenceOfLoss) {
  auto requestsWith = [](int64_t delay) {
    FakeLan lan;
    for (uint32_t i = 10; i < 30; ++i) lan.hosts[kFirst + i] = {.delay = delay};
    Recorder recorder;
    EXPECT_EQ(SweepEnd::kComplete, RunSweep(lan, kFirst, 254, recorder, {}));
    EXPECT_EQ(recorder.answers.size(), 20u) << delay / kMs << " ms";
    return lan.requestCount;
  };
  const long fast = requestsWith(1 * kMs);
  for (int64_t delay : {200 * kMs, 600 * kMs, 1000 * kMs}) {
    EXPECT_LE(requestsWith(delay), fast * 115 / 100) << delay / kMs << " ms each way and back";
  }
}

// While nothing has answered, silent addresses wait as long as the kernel
// would: answers 1.4 s late (700 ms each way) are slow, not absent.
TEST(SweepCore, ASilentLanWaitsAsTheKernelDoes) {
  static const struct {
    const char* name;
    int64_t delay;  // of every host; 0: no hosts
    size_t found;
    int64_t atLeast, atMost;  // how long the sweep takes
  } cases[] = {
      {"hosts answering after 1.4 s", 1400 * kMs, 20, 1400 * kMs, 1900 * kMs},
      {"nobody at all", 0, 0, 3000 * kMs, 3100 * kMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLan lan;
    if (c.delay > 0)
      for (uint32_t i = 10; i < 30; ++i) lan.hosts[kFirst + i] = {.delay = c.delay};
    Recorder recorder;
    EXPECT_EQ(SweepEnd::kComplete, RunSweep(lan, kFirst, 254, recorder, {}));
    EXPECT_EQ(recorder.answers.size(), c.found);
    EXPECT_GE(lan.Now() - FakeLan::kStart, c.atLeast);
    EXPECT_LE(lan.Now() - FakeLan::kStart, c.atMost);
  }
}

// A send the link refuses for a while is no silence: the address is asked
// again once the link is back, and its give-up counts from there. A link
// that stays down ends the sweep within a bounded time, as cut short.
TEST(SweepCore, ALinkFlapLosesNoHostAndALinkThatStaysDownCutsTheSweepShort) {
  static const struct {
    const char* name;
    int64_t downFrom, downFor;  // after the start
    int64_t deafAfterUpFor;
    SweepEnd end;
    size_t found;
  } cases[] = {
      {"down for 0.4 s from 0.3 s", 300 * kMs, 400 * kMs, 0, SweepEnd::kComplete, 20},
      {"down for 1.9 s from the start", 0, 1900 * kMs, 0, SweepEnd::kComplete, 20},
      {"down for 0.4 s, then no answer for 1.5 s", 300 * kMs, 400 * kMs, 1500 * kMs, SweepEnd::kComplete, 20},
      {"down for good from 0.3 s", 300 * kMs, 1'000'000 * kMs, 0, SweepEnd::kCutShort, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLan lan;
    for (uint32_t i = 0; i < 20; ++i) lan.hosts[kFirst + 9 + i * 200] = {.delay = 2 * kMs};  // spread over a /20
    lan.downFrom = FakeLan::kStart + c.downFrom;
    lan.downFor = c.downFor;
    lan.deafAfterUpFor = c.deafAfterUpFor;
    Recorder recorder;
    EXPECT_EQ(c.end, RunSweep(lan, kFirst, 4094, recorder, {}));
    if (c.end == SweepEnd::kComplete) {
      EXPECT_EQ(recorder.answers.size(), c.found);
    } else {
      EXPECT_LE(lan.Now() - lan.downFrom, 3100 * kMs) << "ends soon after the link has been down 3 s";
    }
  }
}

// A link that comes back just before the 3 s are up, again and again, keeps
// the sweep going for a bounded time only, then cuts it short.
TEST(SweepCore, ALinkThatKeepsFlappingCutsTheSweepShortInBoundedTime) {
  FakeLan lan;
  for (uint32_t i = 0; i < 20; ++i) lan.hosts[kFirst + 9 + i * 200] = {.delay = 2 * kMs};
  lan.downFrom = FakeLan::kStart + 100 * kMs;
  lan.downFor = 2900 * kMs;
  lan.flapEvery = 3000 * kMs;
  Recorder recorder;
  EXPECT_EQ(SweepEnd::kCutShort, RunSweep(lan, kFirst, 4094, recorder, {}));
  EXPECT_LE(lan.Now() - FakeLan::kStart, 33'000 * kMs) << "30 s down in all, and the last flap";
}

TEST(SweepCore, SilentAddressesGiveUpOnScheduleAndOverlap) {
  FakeLan lan;
  for (uint32_t i = 10; i < 30; ++i) lan.hosts[kFirst + i] = {};
  Recorder recorder;
  EXPECT_EQ(SweepEnd::kComplete, RunSweep(lan, kFirst, 254, recorder, {}));
  EXPECT_EQ(recorder.answers.size(), 20u);
  // Retries at 150 and 400 ms after the first request.
  const std::vector<int64_t>& silent = lan.requests[kFirst];
  ASSERT_EQ(silent.size(), 3u);
  EXPECT_EQ(silent[1] - silent[0], 150 * kMs);
  EXPECT_EQ(silent[2] - silent[0], 400 * kMs);
  // Answers come as they arrive: the hosts after silent .1-.9 are not held
  // back until .1 gives up.
  EXPECT_LT(lan.requests[kFirst + 29].front(), silent[1]);
  // The whole /24 takes its pacing plus one give-up, not one per silent address.
  EXPECT_LT(lan.Now() - silent[0], 1400 * kMs);
}

TEST(SweepCore, OwnAddressOffLinkAndFailedSends) {
  FakeLan lan;
  const uint32_t own = kFirst + 4, behindGateway = kFirst + 5, refused = kFirst + 6;
  lan.own.push_back({own, MacOf(0xAABBCCDD)});
  lan.own.push_back({0x0A000001, MacOf(1)});  // another adapter's: not in the range
  lan.offLink.insert(behindGateway);
  lan.hosts[behindGateway] = {};
  lan.sendFails.insert(refused);
  lan.hosts[refused] = {};
  Recorder recorder;
  EXPECT_EQ(SweepEnd::kComplete, RunSweep(lan, kFirst, 254, recorder, {}));
  EXPECT_EQ(Found(recorder), std::set<uint32_t>{own});
  EXPECT_EQ(recorder.macs[own], MacOf(0xAABBCCDD));
  EXPECT_EQ(lan.requests.count(own), 0u);
  EXPECT_EQ(lan.requests.count(behindGateway), 0u);
  EXPECT_EQ(lan.requests[refused].size(), 1u) << "a refused send makes the address silent at once";
  EXPECT_EQ(recorder.taken, 254u) << "asked or not, every address is taken up";
}

TEST(SweepCore, AnswersNobodyAskedForAreIgnored) {
  FakeLan lan;
  lan.offLink.insert(kFirst + 7);
  lan.unsolicited = {{0, kFirst + 7}, {0, kFirst + 300}, {0, kFirst - 1}, {2'000 * kMs, kFirst + 8}};
  lan.hosts[kFirst + 8] = {.delay = 5 * kMs};
  Recorder recorder;
  EXPECT_EQ(SweepEnd::kComplete, RunSweep(lan, kFirst, 254, recorder, {}));
  EXPECT_EQ(recorder.answers, std::vector<uint32_t>{kFirst + 8});
}

TEST(SweepCore, StopEndsTheSweepAtOnce) {
  FakeLan lan;
  std::stop_source stop;
  lan.onSend = [&] {
    if (lan.requestCount == 100) stop.request_stop();
  };
  Recorder recorder;
  EXPECT_EQ(SweepEnd::kStopped, RunSweep(lan, kFirst, 65534, recorder, stop.get_token()));
  EXPECT_LE(lan.requestCount, 100 + kTestSchedule.burst);
  // How far it came, as its summary says it.
  EXPECT_GE(recorder.taken, 100u);
  EXPECT_LE(recorder.taken, 100u + kTestSchedule.burst);
}

TEST(SweepCore, MemoryIsBoundedByTheWindowNotTheRange) {
  auto peakOf = [](uint32_t count) {
    FakeLan lan;
    lan.logRequests = false;
    for (uint32_t i = 0; i < count; i += 997) lan.hosts[kFirst + i] = {};
    // Heap in use, sampled as requests go out: the sweep's peak memory.
    size_t peak = 0;
    lan.onSend = [&] {
      if (lan.requestCount % 64 == 0) peak = std::max(peak, HeapInUse());
    };
    Recorder recorder;
    size_t before = HeapInUse();
    EXPECT_EQ(SweepEnd::kComplete, RunSweep(lan, kFirst, count, recorder, {}));
    EXPECT_GT(lan.requestCount, static_cast<long>(count));
    return static_cast<long>(peak) - static_cast<long>(before);
  };
  long peak20 = peakOf(4094);
  long peak16 = peakOf(65534);
  EXPECT_LT(peak16, peak20 + 16 * 1024) << "/20: " << peak20 << " bytes, /16: " << peak16;
}

// The sweep thread's list: answers arriving in any order end in address
// order, highest on top, with the scanning host among them.
TEST(ProbeThread, RowsEndInAddressOrderWhateverOrderAnswersCome) {
  auto lan = std::make_unique<FakeLan>();
  // Later addresses answer first; .1 is the slowest of all.
  lan->hosts[kFirst] = {.delay = 900 * kMs};
  lan->hosts[kFirst + 5] = {.delay = 600 * kMs};
  lan->hosts[kFirst + 9] = {.delay = 300 * kMs};
  lan->hosts[kFirst + 200] = {.delay = 1 * kMs};
  lan->own.push_back({kFirst + 100, MacOf(1)});
  g_dwProbeAddress.store(HostToNet(kFirst + 100));
  g_dwProbeMask.store(HostToNet(0xFFFFFF00));
  g_nProbeIdle.store(0);
  FakeSystem system;
  system.makeArpIo = [&] { return std::move(lan); };
  RowRecorder sink;
  ProbeThreadProc(system, sink, {});
  EXPECT_EQ(sink.rows, (std::vector<std::string>{"198.18.0.201", "198.18.0.101", "198.18.0.10",
                                                 "198.18.0.6", "198.18.0.1"}));
  EXPECT_EQ(sink.done, 1);
  EXPECT_FALSE(sink.cutShort);
  EXPECT_EQ(g_nProbeIdle.load(), 1);
}

TEST(ProbeThread, ASweepCutShortSaysSo) {
  auto lan = std::make_unique<FakeLan>();
  lan->hosts[kFirst + 9] = {};
  lan->downFrom = FakeLan::kStart;
  lan->downFor = 1'000'000 * kMs;
  g_dwProbeAddress.store(HostToNet(kFirst + 100));
  g_dwProbeMask.store(HostToNet(0xFFFFFF00));
  g_nProbeIdle.store(0);
  FakeSystem system;
  system.makeArpIo = [&] { return std::move(lan); };
  RowRecorder sink;
  ProbeThreadProc(system, sink, {});
  EXPECT_EQ(sink.done, 1);
  EXPECT_TRUE(sink.cutShort);
  EXPECT_EQ(g_nProbeIdle.load(), 1);
}

}  // namespace
