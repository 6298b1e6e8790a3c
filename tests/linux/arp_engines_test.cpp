// What the two Linux ARP engines decide from data alone: the raw engine's
// own schedule run against the simulated LAN (the network tests meet loss
// only by chance), the kernel engine's rule that only a confirmation
// after our request counts, and its share of the neighbour table.

#include <cstdint>
#include <set>

#include <gtest/gtest.h>

#include "discovery/sweep_core.h"
#include "platform/linux/arp_linux.h"
#include "platform/linux/neighbour_confirmation.h"
#include "platform/linux/neighbour_room.h"
#include "tests/common/fake_lan.h"

namespace {

using namespace testing_support;
using discovery::RunSweep;
using discovery::SweepEnd;

class Found final : public discovery::SweepListener {
 public:
  void OnAnswer(uint32_t address, const MacAddress&) override { addresses.insert(address); }
  std::set<uint32_t> addresses;
};

struct RawCase {
  const char* name;
  Host host;            // beside it, one host that answers at once
  bool lossSeenBefore;  // a host that answered only its second request came first
  bool found;
  size_t silentRequests;  // to an address that never answers
};

TEST(RawArpSchedule, FindsWhatALossyOrSlowLanHides) {
  const RawCase cases[] = {
      {"a quiet LAN: silent addresses asked three times", {}, false, true, 3},
      {"answers 1.25 s after its first request", {.delay = 1250 * kMs}, false, true, 6},
      {"three requests lost while nothing else is: given up", {.lostRequests = 3}, false, false, 3},
      {"once loss is seen, six requests", {}, true, true, 6},
      {"once loss is seen, five lost requests", {.lostRequests = 5}, true, true, 6},
      {"once loss is seen, five lost answers", {.lostAnswers = 5}, true, true, 6},
      {"once loss is seen, six lost: given up", {.lostRequests = 6}, true, false, 6},
  };
  for (const RawCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLan lan(platform::linux_arp::RawArpSchedule());
    if (c.lossSeenBefore) lan.hosts[kFirst + 1] = {.lostRequests = 1};
    lan.hosts[kFirst + 2] = {};
    const uint32_t target = kFirst + 100;
    lan.hosts[target] = c.host;
    Found found;
    EXPECT_EQ(RunSweep(lan, kFirst, 254, found, {}), SweepEnd::kComplete);
    EXPECT_EQ(found.addresses.count(target), c.found ? 1u : 0u);
    EXPECT_EQ(lan.requests[kFirst + 250].size(), c.silentRequests);
  }
}

constexpr int64_t kS = 1'000'000'000;

TEST(NeighbourConfirmation, OnlyAConfirmationAfterOurRequestCounts) {
  using platform::linux_net::NeighbourState;
  const struct {
    const char* name;
    NeighbourState state;
    int64_t confirmedAgoNs;
    bool counts;
    bool permanent = false;
  } cases[] = {
      // Asked at 100 s, read at 103 s.
      {"confirmed 1 s after the request", NeighbourState::kValid, 2 * kS, true},
      {"confirmed just as we asked", NeighbourState::kValid, 3 * kS, true},
      {"confirmed 1 ns before the request", NeighbourState::kValid, 3 * kS + 1, false},
      {"confirmed long before, still valid", NeighbourState::kValid, 40 * kS, false},
      {"valid, but the kernel gave no time", NeighbourState::kValid, -1, false},
      {"failed, however recent", NeighbourState::kFailed, 0, false},
      {"still resolving", NeighbourState::kResolving, 0, false},
      // Set by hand: valid whenever read, yet nothing on the wire said so.
      {"permanent or no-ARP, however recent", NeighbourState::kValid, 1 * kS, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::linux_net::Neighbour entry;
    entry.state = c.state;
    entry.confirmedAgoNs = c.confirmedAgoNs;
    entry.permanent = c.permanent;
    EXPECT_EQ(platform::linux_arp::ConfirmedSince(entry, 100 * kS, 103 * kS), c.counts);
  }
}

TEST(NeighbourRoom, OursAndOthersTogetherStayWithinThreeQuartersOfTheHardLimit) {
  using platform::linux_arp::NeighbourRoom;
  const struct {
    const char* name;
    uint32_t hardLimit, heldAtStart, ours, heldNow;
    uint32_t room;
  } cases[] = {
      // 3/4 of 1,024 is 768, less the slack of 8 for others' new entries.
      {"an empty table", 1024, 0, 0, 0, 760},
      {"others hold 200", 1024, 200, 0, 200, 560},
      {"ours are not counted twice", 1024, 200, 300, 500, 560},
      {"others let go of theirs", 1024, 200, 300, 300, 760},
      {"a larger table", 4096, 0, 0, 0, 3064},
      {"others hold it all: a few of ours still", 1024, 1000, 0, 1000, NeighbourRoom::kFloor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NeighbourRoom room(c.hardLimit, c.heldAtStart);
    for (uint32_t i = 0; i < c.ours; ++i) room.Added(kFirst + i);
    room.Recount(c.heldNow);
    EXPECT_EQ(room.Room(), c.room);
    EXPECT_EQ(room.MayAdd(), c.ours < c.room);
  }
  // Full, until the kernel removes one of ours.
  NeighbourRoom room(1024, 0);
  for (uint32_t i = 0; i < 760; ++i) room.Added(kFirst + i);
  EXPECT_FALSE(room.MayAdd());
  room.Removed(kFirst + 5);
  EXPECT_TRUE(room.MayAdd());
}

}  // namespace
