// The route choice both systems share: which route carries a target, and
// whether a sweep may ask it by ARP, on which link and from which of our
// addresses.

#include "platform/route_choice.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::ArpRoutes;
using platform::LinkAddress;
using platform::Route;

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a << 24 | b << 16 | c << 8 | d; }
constexpr uint32_t Mask(int length) { return length == 0 ? 0 : ~uint32_t{0} << (32 - length); }

Route Direct(uint32_t network, int length, int link, uint32_t metric = 0, uint32_t source = 0) {
  return {network, Mask(length), metric, link, source, true};
}
Route Indirect(uint32_t network, int length, int link, uint32_t metric = 0) {
  return {network, Mask(length), metric, link, 0, false};
}

TEST(ChooseRoute, LongestPrefixThenLowestMetricThenFirst) {
  static const struct {
    const char* name;
    std::vector<Route> routes;
    uint32_t target;
    int chosen;  // index into routes, -1 for none
  } cases[] = {
      {"longer prefix beats lower metric",
       {Direct(Ip(10, 0, 0, 0), 8, 1, 1), Direct(Ip(10, 1, 0, 0), 16, 2, 100)}, Ip(10, 1, 2, 3), 1},
      {"host route beats its subnet", {Direct(Ip(10, 1, 2, 0), 24, 1), Direct(Ip(10, 1, 2, 3), 32, 2)}, Ip(10, 1, 2, 3), 1},
      {"same prefix: lower metric", {Direct(Ip(10, 1, 2, 0), 24, 1, 20), Direct(Ip(10, 1, 2, 0), 24, 2, 10)}, Ip(10, 1, 2, 3), 1},
      {"same prefix and metric: first listed",
       {Direct(Ip(10, 1, 2, 0), 24, 1, 10), Direct(Ip(10, 1, 2, 0), 24, 2, 10), Direct(Ip(10, 1, 2, 0), 24, 3, 10)},
       Ip(10, 1, 2, 3), 0},
      {"default route", {Indirect(0, 0, 1), Direct(Ip(10, 1, 2, 0), 24, 2)}, Ip(203, 0, 113, 9), 0},
      {"none covers", {Direct(Ip(10, 0, 0, 0), 8, 1)}, Ip(11, 0, 0, 1), -1},
      {"empty table", {}, Ip(10, 0, 0, 1), -1},
  };
  for (const auto& c : cases) {
    const Route* chosen = platform::ChooseRoute(c.routes, c.target);
    EXPECT_EQ(chosen == nullptr ? -1 : chosen - c.routes.data(), c.chosen) << c.name;
  }
}

// Link 2 and 3 speak ARP, link 4 (a tunnel) does not.
class ArpRoutesTest : public ::testing::Test {
 protected:
  static std::vector<LinkAddress> Addresses() {
    return {
        {2, Ip(198, 18, 0, 10), Mask(24)},
        {2, Ip(198, 18, 5, 10), Mask(24)},
        {3, Ip(198, 19, 0, 1), Mask(16)},
        {4, Ip(10, 9, 0, 1), Mask(24)},
    };
  }
  static ArpRoutes WithRoutes(std::optional<std::vector<Route>> routes) {
    return ArpRoutes({2, 3}, Addresses(), std::move(routes));
  }

  struct Reached {
    bool ok;
    int link;
    uint32_t source;
    bool operator==(const Reached&) const = default;
  };
  static Reached Reach(const ArpRoutes& routes, uint32_t target) {
    Reached r{false, 0, 0};
    r.ok = routes.Reach(target, r.link, r.source);
    if (!r.ok) r = {false, 0, 0};
    return r;
  }
};

TEST_F(ArpRoutesTest, DirectRoutesOnArpLinksOnly) {
  const ArpRoutes routes = WithRoutes(std::vector<Route>{
      Indirect(0, 0, 2, 100),
      Direct(Ip(198, 18, 0, 0), 24, 2, 0, Ip(198, 18, 0, 10)),
      Direct(Ip(198, 18, 5, 0), 24, 2),
      Direct(Ip(198, 18, 7, 0), 24, 2),
      Direct(Ip(198, 19, 0, 0), 16, 3),
      Direct(Ip(198, 19, 8, 0), 24, 5),  // a link with no address of ours
      Indirect(Ip(198, 19, 9, 0), 24, 3),  // unreachable: hides the /16
      Direct(Ip(10, 9, 0, 0), 24, 4),
  });
  static const struct {
    const char* name;
    uint32_t target;
    Reached expected;
  } cases[] = {
      {"the route's preferred source", Ip(198, 18, 0, 77), {true, 2, Ip(198, 18, 0, 10)}},
      {"our address whose prefix covers it", Ip(198, 18, 5, 77), {true, 2, Ip(198, 18, 5, 10)}},
      {"else our first address on the link", Ip(198, 18, 7, 77), {true, 2, Ip(198, 18, 0, 10)}},
      {"another ARP link", Ip(198, 19, 3, 4), {true, 3, Ip(198, 19, 0, 1)}},
      {"our own address", Ip(198, 19, 0, 1), {true, 3, Ip(198, 19, 0, 1)}},
      {"behind the gateway", Ip(203, 0, 113, 9), {false, 0, 0}},
      {"hidden by a narrower unreachable route", Ip(198, 19, 9, 4), {false, 0, 0}},
      {"a link that does not speak ARP", Ip(10, 9, 0, 7), {false, 0, 0}},
      {"a link without an address of ours", Ip(198, 19, 8, 4), {false, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Reach(routes, c.target), c.expected) << c.name;
}

TEST_F(ArpRoutesTest, UnreadTableLeavesOurPrefixesOnArpLinks) {
  const ArpRoutes routes = WithRoutes(std::nullopt);
  EXPECT_EQ(Reach(routes, Ip(198, 18, 5, 77)), (Reached{true, 2, Ip(198, 18, 5, 10)}));
  EXPECT_EQ(Reach(routes, Ip(198, 19, 200, 1)), (Reached{true, 3, Ip(198, 19, 0, 1)}));
  EXPECT_EQ(Reach(routes, Ip(10, 9, 0, 7)), (Reached{false, 0, 0})) << "not an ARP link";
  EXPECT_EQ(Reach(routes, Ip(203, 0, 113, 9)), (Reached{false, 0, 0}));
  // An empty table read is a table: nothing is reached.
  EXPECT_EQ(Reach(WithRoutes(std::vector<Route>{}), Ip(198, 18, 5, 77)), (Reached{false, 0, 0}));
  EXPECT_EQ(Reach(ArpRoutes(), Ip(198, 18, 5, 77)), (Reached{false, 0, 0}));
}

}  // namespace
