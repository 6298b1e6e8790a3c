// What a sweep may take for an answer, on real test LANs, through
// tolvane-cli run as a user runs it, with each Linux engine: the raw socket
// (root keeps CAP_NET_RAW) and the kernel's neighbour resolution (the
// capability dropped from the bounding set). Neither lists an address whose
// neighbour entry was set by hand where no host is, and a link without
// carrier ends the sweep as cut short rather than as a clean, empty finish.

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/expected_rows.h"
#include "support/testlan.h"

namespace {

struct Engine {
  const char* name;
  const char* summary;  // how the program names it in its last line
  bool raw;
};

const Engine kEngines[] = {
    {"raw socket", "raw ARP socket", true},
    {"kernel, without the capability", "kernel neighbour resolution", false},
};

struct Probe {
  int status = -1;
  std::set<std::string> hosts;  // "address\tMAC"
  std::string messages;         // the program's lines on stderr
};

Probe RunProbe(const testlan::TestLan& lan, const Engine& engine) {
  const std::string cli = std::string(TOLVANE_CLI) + " probe --no-vendor";
  const testlan::CommandResult run =
      lan.RunInScanner(engine.raw ? cli : "capsh --drop=cap_net_raw -- -c '" + cli + "'");
  Probe probe;
  probe.status = run.status;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find('\t') != std::string::npos) probe.hosts.insert(line);
    else probe.messages += line + "\n";
  }
  return probe;
}

TEST(ProbeUnanswered, EntriesSetByHandWhereNoHostIsAreNotListed) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(3).Subnet("198.18.0.0/24"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  // A machine that is off, as users keep them for waking: its entry stays,
  // and the kernel never asks the wire about it.
  const testlan::CommandResult set = lan.RunInScanner(
      "ip neigh add 198.18.0.200 lladdr 02:00:00:00:00:c8 dev lan0 nud permanent && "
      "ip neigh add 198.18.0.201 lladdr 02:00:00:00:00:c9 dev lan0 nud noarp");
  ASSERT_EQ(set.status, 0) << set.output;

  std::set<std::string> expected;
  for (const testlan::Host& host : lan.Hosts()) expected.insert(host.address + "\t" + testlan::WindowMac(host.mac));
  for (const Engine& engine : kEngines) {
    SCOPED_TRACE(engine.name);
    const Probe probe = RunProbe(lan, engine);
    EXPECT_EQ(probe.status, 0) << probe.messages;
    EXPECT_NE(probe.messages.find(engine.summary), std::string::npos) << probe.messages;
    std::set<std::string> responders;
    for (const std::string& host : probe.hosts)
      if (host.rfind(lan.ScannerAddress() + "\t", 0) != 0) responders.insert(host);
    EXPECT_EQ(responders, expected);
  }
}

// The far side of the link is down before Probe: the local end has no
// carrier, and every request would vanish without an error.
TEST(ProbeUnanswered, ALinkWithoutCarrierEndsTheSweepCutShort) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(3).Subnet("198.18.0.0/24"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  const testlan::CommandResult down = lan.ExecInLan({"ip", "link", "set", "trunk", "down"});
  ASSERT_EQ(down.status, 0) << down.output;
  for (const Engine& engine : kEngines) {
    SCOPED_TRACE(engine.name);
    const Probe probe = RunProbe(lan, engine);
    EXPECT_EQ(probe.status, 1) << probe.messages;
    EXPECT_NE(probe.messages.find("the link stayed down"), std::string::npos) << probe.messages;
    std::smatch took;
    if (std::regex_search(probe.messages, took, std::regex(R"(, ([0-9.]+) s, )")))
      std::printf("%s: cut short after %s s\n", engine.name, took[1].str().c_str());
  }
}

}  // namespace
