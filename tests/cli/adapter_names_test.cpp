// The names -I takes and `adapters` shows, on both systems, over a made-up
// adapter list as Windows gives it (a GUID for the name, the connection's
// name beside it) and as Linux does (the interface name only).

#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/adapter_choice.h"
#include "cli/cli.h"
#include "platform/broadcast_choice.h"
#include "platform/ipv4_text.h"
#include "tests/cli/string_console.h"
#include "tests/common/fake_system.h"

namespace {

const char kGuid[] = "{00000002-0000-0000-0000-000000000000}";

platform::AdapterInfo Adapter(std::string name, std::string friendlyName, std::string address, std::string mask) {
  platform::AdapterInfo adapter;
  adapter.name = std::move(name);
  adapter.friendlyName = std::move(friendlyName);
  adapter.type = platform::kAdapterEthernet;
  adapter.addresses = {{std::move(address), std::move(mask)}};
  adapter.up = adapter.broadcast = true;
  return adapter;
}

const platform::AdapterList kAdapters = {
    Adapter(kGuid, "以太网", "198.18.0.128", "255.255.255.0"),
    Adapter("eth1", "", "198.19.1.1", "255.255.0.0"),
    Adapter("{0000000A-0000-0000-0000-000000000000}", "Ethernet 2", "198.18.5.1", "255.255.255.0"),
};

TEST(AdapterNamesTest, DashIByNameFriendlyNameOrAddress) {
  const struct {
    const char* given;
    const char* address;  // of the adapter meant; "" for none
  } cases[] = {
      {"以太网", "198.18.0.128"},
      {kGuid, "198.18.0.128"},
      {"198.18.0.128", "198.18.0.128"},
      {"eth1", "198.19.1.1"},
      {"198.19.1.1", "198.19.1.1"},
      {"Ethernet 2", "198.18.5.1"},
      {"", ""},  // the empty friendly name of eth1 is no name
      {"以太", ""},
      {"以太网0", ""},
      {"198.18.0.1", ""},
  };
  for (const auto& c : cases) {
    const auto chosen = cli::FindAdapter(kAdapters, c.given);
    const auto source = platform::FindBroadcastSource(kAdapters, c.given);
    if (*c.address == '\0') {
      EXPECT_FALSE(chosen) << "'" << c.given << "'";
      EXPECT_FALSE(source) << "'" << c.given << "'";
      continue;
    }
    ASSERT_TRUE(chosen) << "'" << c.given << "'";
    EXPECT_EQ(platform::DottedQuadText(chosen->address), c.address) << "'" << c.given << "'";
    ASSERT_TRUE(source) << "'" << c.given << "'";
    EXPECT_EQ(platform::DottedQuadText(source->address), c.address) << "'" << c.given << "'";
  }
}


TEST(AdapterNamesTest, AdaptersShowsTheFriendlyName) {
  testing_support::FakeSystem system;
  system.adapters = kAdapters;
  testing_support::StringConsole console;
  std::stop_source never;
  EXPECT_EQ(cli::RunCli({"adapters", "--csv"}, {console, system, never.get_token(), "", ""}), 0) << console.err;
  EXPECT_NE(console.out.find("\n以太网,"), std::string::npos) << console.out;
  EXPECT_NE(console.out.find("\neth1,"), std::string::npos) << console.out;
  EXPECT_NE(console.out.find("\nEthernet 2,"), std::string::npos) << console.out;
  EXPECT_EQ(console.out.find(kGuid), std::string::npos) << console.out;
}

}  // namespace
