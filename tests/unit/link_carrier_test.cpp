// The kept answers about a link's carrier: a change shows within the recheck
// time, each link is asked about on its own, and the system is not asked
// again for every request in between.

#include "platform/link_carrier.h"

#include <map>

#include <gtest/gtest.h>

namespace {

using platform::CarrierWatch;
using platform::kCarrierRecheckNs;

TEST(CarrierWatch, AChangeShowsWithinTheRecheckTimeForEachLinkAlone) {
  std::map<int, bool> carrier{{2, true}, {3, true}};
  std::map<int, int> asked;
  CarrierWatch watch([&](int link) {
    ++asked[link];
    return carrier[link];
  });
  EXPECT_TRUE(watch.Carries(2, 0));
  carrier[2] = false;
  EXPECT_TRUE(watch.Carries(2, kCarrierRecheckNs - 1)) << "kept until the recheck time";
  EXPECT_TRUE(watch.Carries(3, kCarrierRecheckNs - 1));
  EXPECT_FALSE(watch.Carries(2, kCarrierRecheckNs));
  EXPECT_TRUE(watch.Carries(3, kCarrierRecheckNs)) << "link 3 kept its own answer";
  carrier[2] = true;
  EXPECT_TRUE(watch.Carries(2, 2 * kCarrierRecheckNs)) << "back";
  EXPECT_EQ(asked[2], 3);
  EXPECT_EQ(asked[3], 1);
}

}  // namespace
