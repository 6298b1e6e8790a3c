// Asking a few addresses until they answer, on the simulated LAN: the
// engine's schedule round after round, all addresses at once, and the end
// at the time limit or the stop.

#include "discovery/arp_watch.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/common/fake_lan.h"

namespace {

using discovery::WatchAddresses;
using discovery::WatchEnd;
using namespace testing_support;

// Wants `wanted` from each address (by default the MAC it answers with) and
// notes when each answer came.
class Wanting final : public discovery::WatchListener {
 public:
  explicit Wanting(FakeLan& lan) : m_lan(lan) {}
  bool OnAnswer(uint32_t address, const MacAddress& mac) override {
    answers[address].push_back(m_lan.Now() - FakeLan::kStart);
    auto want = wanted.find(address);
    return mac == (want == wanted.end() ? MacOf(address) : want->second);
  }
  std::map<uint32_t, MacAddress> wanted;
  std::map<uint32_t, std::vector<int64_t>> answers;  // virtual time after the start

 private:
  FakeLan& m_lan;
};

std::vector<int64_t> SinceStart(const std::vector<int64_t>& times) {
  std::vector<int64_t> out;
  for (int64_t at : times) out.push_back(at - FakeLan::kStart);
  return out;
}

TEST(ArpWatch, HostsWakingAtDifferentTimesAreAskedTogetherRoundAfterRound) {
  FakeLan lan;
  const uint32_t late = kFirst + 1, early = kFirst + 2, own = kFirst + 3;
  lan.hosts[late] = {.delay = 5 * kMs, .asleepUntil = FakeLan::kStart + 2000 * kMs};
  lan.hosts[early] = {.delay = 5 * kMs, .asleepUntil = FakeLan::kStart + 500 * kMs};
  lan.own = {{own, MacOf(own)}};
  Wanting listener(lan);
  EXPECT_EQ(WatchEnd::kSettled,
            WatchAddresses(lan, {late, early, own}, FakeLan::kStart + 10'000 * kMs, listener, {}));
  // The schedule (0, 150, 400 ms, give-up at 1.3 s), then again: the late
  // host's first request after it woke is the round at 2.6 s.
  EXPECT_EQ(SinceStart(lan.requests[late]),
            (std::vector<int64_t>{0, 150 * kMs, 400 * kMs, 1300 * kMs, 1450 * kMs, 1700 * kMs, 2600 * kMs}));
  EXPECT_EQ(listener.answers[late], std::vector<int64_t>{2605 * kMs});
  EXPECT_EQ(listener.answers[early], std::vector<int64_t>{1305 * kMs});
  EXPECT_EQ(lan.requests[early].size(), 4u) << "no request once it answered";
  EXPECT_EQ(listener.answers[own], std::vector<int64_t>{0}) << "our own address, at once";
  EXPECT_EQ(lan.requests.count(own), 0u);
  EXPECT_EQ(lan.Now() - FakeLan::kStart, 2605 * kMs) << "the slowest, not the sum";
}

TEST(ArpWatch, TheTimeLimitEndsSilenceAndUnwantedAnswersAlike) {
  FakeLan lan;
  const uint32_t silent = kFirst + 1, other = kFirst + 2;
  lan.hosts[other] = {.delay = 5 * kMs};
  Wanting listener(lan);
  listener.wanted[other] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  EXPECT_EQ(WatchEnd::kTimeUp, WatchAddresses(lan, {silent, other}, FakeLan::kStart + 3000 * kMs, listener, {}));
  EXPECT_EQ(lan.Now() - FakeLan::kStart, 3000 * kMs);
  EXPECT_EQ(lan.requests[silent].size(), 8u) << "rounds from 0, 1.3 and 2.6 s, the last cut short";
  // Another MAC is no answer: asked as if silent, and it answers each time.
  EXPECT_EQ(SinceStart(lan.requests[other]), SinceStart(lan.requests[silent]));
  EXPECT_EQ(listener.answers[other].size(), 8u);
}

// A host that answers for the address with its own MAC, asked or not, must
// never delay asking the host we wait for: the requests are those of a
// silent address, and the sleeper is found in the first round after it wakes.
TEST(ArpWatch, ALiarAnsweringEveryHalfSecondDelaysNoRequest) {
  FakeLan lan;
  const uint32_t sleeper = kFirst + 1;
  lan.hosts[sleeper] = {.delay = 5 * kMs, .asleepUntil = FakeLan::kStart + 2000 * kMs};
  lan.liar = FakeLan::Liar{.address = sleeper, .mac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x66}, .every = 500 * kMs};
  Wanting listener(lan);
  EXPECT_EQ(WatchEnd::kSettled, WatchAddresses(lan, {sleeper}, FakeLan::kStart + 10'000 * kMs, listener, {}));
  EXPECT_EQ(SinceStart(lan.requests[sleeper]),
            (std::vector<int64_t>{0, 150 * kMs, 400 * kMs, 1300 * kMs, 1450 * kMs, 1700 * kMs, 2600 * kMs}));
  EXPECT_EQ(listener.answers[sleeper].back(), 2605 * kMs);
  EXPECT_EQ(listener.answers[sleeper].size(), 7u) << "the liar at 0, 0.5, 1, 1.5, 2 and 2.5 s, then the host";
}

TEST(ArpWatch, AStopEndsItBeforeAnyRequest) {
  FakeLan lan;
  std::stop_source stop;
  stop.request_stop();
  Wanting listener(lan);
  EXPECT_EQ(WatchEnd::kStopped,
            WatchAddresses(lan, {kFirst}, FakeLan::kStart + 3000 * kMs, listener, stop.get_token()));
  EXPECT_EQ(lan.requestCount, 0);
}

}  // namespace
