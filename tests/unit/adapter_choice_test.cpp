// The adapter a sweep takes when none is named: the default route's, else
// the one the window's box lists first, names compared without case.

#include "discovery/adapter_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

platform::AdapterInfo Adapter(const char* name, int index, std::vector<platform::AdapterAddress> addresses) {
  platform::AdapterInfo adapter;
  adapter.name = name;
  adapter.index = index;
  adapter.addresses = std::move(addresses);
  return adapter;
}

platform::Route DefaultVia(int link, uint32_t metric = 0, uint32_t source = 0) {
  return {0, 0, metric, link, source, false};
}

TEST(AdapterChoice, DefaultRouteThenTheWindowsFirst) {
  const platform::AdapterList adapters = {
      Adapter("br0", 4, {{"198.19.0.1", "255.255.0.0"}}),
      Adapter("eth0", 2, {{"198.18.0.9", "255.255.255.0"}, {"198.18.0.5", "255.255.255.0"}}),
      Adapter("ETH1", 3, {{"198.18.1.5", "255.255.255.0"}}),
      Adapter("wlan0", 5, {{"0.0.0.0", "0.0.0.0"}}),
  };
  const platform::Route onLink{0xC6120000, 0xFFFFFF00, 0, 2, 0, true};
  const struct {
    const char* name;
    std::vector<platform::Route> routes;
    const char* adapter;
    const char* address;
  } cases[] = {
      {"no routes: the first name without case", {}, "br0", "198.19.0.1"},
      {"the default route's adapter, its first address", {onLink, DefaultVia(2)}, "eth0", "198.18.0.5"},
      {"the route's own source address", {DefaultVia(2, 0, 0xC6120009)}, "eth0", "198.18.0.9"},
      {"the lowest metric", {DefaultVia(2, 100), DefaultVia(3, 50)}, "ETH1", "198.18.1.5"},
      {"an adapter without IPv4: the window's", {DefaultVia(5)}, "br0", "198.19.0.1"},
      {"a link that is no adapter: the window's", {DefaultVia(99)}, "br0", "198.19.0.1"},
      {"no default route: the window's", {onLink}, "br0", "198.19.0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const discovery::AdapterChoice choice = discovery::DefaultSweepAdapter(adapters, c.routes);
    ASSERT_NE(choice.adapter, nullptr);
    ASSERT_NE(choice.entry, nullptr);
    EXPECT_EQ(choice.adapter->name, c.adapter);
    EXPECT_EQ(choice.entry->address, c.address);
  }
}

TEST(AdapterChoice, TheBoxesOrderIgnoresCaseAndKeepsTheSystemsForEquals) {
  const struct {
    std::vector<const char*> names;  // in the system's order
    size_t first;
  } cases[] = {
      {{"ETH1", "eth0"}, 1},          // byte order would take ETH1
      {{"eth0", "ETH1"}, 0},
      {{"Lan", "lan", "LAN"}, 0},     // equal without case: the system's first
      {{"lan0", "lan", "Lan1"}, 1},   // a prefix comes first
      {{"{B2...}", "{a1...}"}, 1},    // Windows GUIDs
      {{"网卡0", "eth0"}, 1},          // bytes past ASCII after it
  };
  for (const auto& c : cases) {
    platform::AdapterList adapters;
    for (const char* name : c.names) adapters.push_back(Adapter(name, 1, {{"198.18.0.1", "255.255.255.0"}}));
    const discovery::AdapterChoice choice = discovery::FirstListed(adapters);
    EXPECT_EQ(choice.adapter, &adapters[c.first]) << c.names[0] << ", " << c.names[1];
  }
  EXPECT_EQ(discovery::FirstListed({}).adapter, nullptr);
}

}  // namespace
