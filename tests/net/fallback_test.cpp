// The kernel engine (no CAP_NET_RAW) on real links in test LANs, run by an
// ordinary user as tolvane-cli: sweeps right after a sweep, a wait for a
// host the neighbour table already knows, a host that lies about the
// address waited for, and the room a large sweep takes in the machine's
// neighbour table. The raw engine runs beside it where both must agree.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/probe_state.h"
#include "app/probe_thread.h"
#include "discovery/probe_range.h"
#include "discovery/sweep_core.h"
#include "platform/arp.h"
#include "platform/ipv4_text.h"
#include "platform/system.h"
#include "support/expected_rows.h"
#include "support/testlan.h"
#include "tests/common/fake_lan.h"
#include "tests/common/fake_system.h"
#include "tests/common/row_recorder.h"

namespace {

// tolvane-cli as an ordinary user: no capability at all, as after a plain install without setcap.
std::vector<std::string> AsOrdinaryUser(std::vector<std::string> args) {
  std::vector<std::string> argv = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", TOLVANE_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

std::vector<std::string> AsRoot(std::vector<std::string> args) {
  std::vector<std::string> argv = {TOLVANE_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

struct Timed {
  testlan::CommandResult result;
  double seconds = 0;
};

Timed RunCli(const testlan::TestLan& lan, const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  testlan::CommandResult result = lan.ExecInScanner(argv);
  return {result, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Member `name` of a one-line JSON object, string or number, as text.
std::string JsonMember(const std::string& object, const std::string& name) {
  std::smatch match;
  const std::regex member("\"" + name + R"re(":("([^"]*)"|[0-9.]+))re");
  if (!std::regex_search(object, match, member)) return "";
  return match[2].matched ? match[2].str() : match[1].str();
}

// The neighbour table's hard limit and its entries now, every namespace's
// (the table is the machine's), as `ip -s ntable` shows them.
struct TableSize {
  long hardLimit = 0;
  long entries = 0;
};

TableSize ReadTableSize(const testlan::TestLan& lan) {
  const std::string text = lan.ExecInScanner({"ip", "-s", "ntable", "show", "name", "arp_cache"}).output;
  std::smatch limit, entries;
  TableSize size;
  if (std::regex_search(text, limit, std::regex(R"(thresh3 ([0-9]+))"))) size.hardLimit = std::stol(limit[1]);
  if (std::regex_search(text, entries, std::regex(R"(entries ([0-9]+))"))) size.entries = std::stol(entries[1]);
  return size;
}

// The scanner's neighbour entries in `state` (INCOMPLETE, FAILED, ...; empty: all).
size_t EntriesIn(const testlan::TestLan& lan, const std::string& state) {
  std::istringstream lines(lan.ExecInScanner({"ip", "-4", "neigh", "show", "nud", "all"}).output);
  size_t n = 0;
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.size() > state.size() && line.compare(line.size() - state.size(), state.size(), state) == 0) ++n;
  }
  return n;
}

// The first sweep leaves every host's entry confirmed (REACHABLE) in the
// kernel's table; the kernel asks about such an entry only once that
// confirmation ages out, 20 to 50 s later. Each sweep must still hear every
// host answer its own request, as fast as the first did.
TEST(KernelEngine, SweepsRightAfterASweepAreAsFastAsTheFirst) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(10).Subnet("198.18.0.0/24"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  const std::string found = std::to_string(lan.Hosts().size() + 1) + " hosts found";
  double first = 0;
  for (int sweep = 1; sweep <= 3; ++sweep) {
    SCOPED_TRACE("sweep " + std::to_string(sweep));
    const Timed run = RunCli(lan, AsOrdinaryUser({"probe", "--no-vendor"}));
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_NE(run.result.output.find(found), std::string::npos) << run.result.output;
    EXPECT_EQ(Count(run.result.output, "sweeping through the kernel neighbour resolution"), 1u) << run.result.output;
    for (const testlan::Host& host : lan.Hosts())
      EXPECT_NE(run.result.output.find(host.address + "\t" + testlan::WindowMac(host.mac)), std::string::npos)
          << host.address;
    std::printf("sweep %d: %.2f s\n", sweep, run.seconds);
    if (sweep == 1) first = run.seconds;
    // A bound far from both: the first sweep takes about 3 s, the kernel's
    // own re-confirmation 20 s or more.
    else EXPECT_LT(run.seconds, first + 6.0) << "waited for the kernel to re-confirm the known hosts";
  }
}

// The window's sweep (its thread adapter over the same engine, asked for by
// name), twice in a row in this process: the second as fast as the first.
TEST(KernelEngine, TheWindowsSecondSweepIsAsFastAsItsFirst) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(10).Subnet("198.18.0.0/24"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  testlan::ScannerNetns inside(lan);
  app::g_dwProbeAddress.store(discovery::ParseInetAddr(lan.ScannerAddress()));
  app::g_dwProbeMask.store(discovery::ParseInetAddr("255.255.255.0"));
  double first = 0;
  for (int sweep = 1; sweep <= 2; ++sweep) {
    SCOPED_TRACE("sweep " + std::to_string(sweep));
    app::g_nProbeIdle.store(0);
    testing_support::RowRecorder rows;
    std::stop_source never;
    const auto start = std::chrono::steady_clock::now();
    testing_support::FakeSystem system;
    system.makeArpIo = [] { return platform::CreateArpIo(platform::ArpEngine::kKernelNeighbour); };
    app::ProbeThreadProc(system, rows, never.get_token());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(rows.done, 1);
    EXPECT_EQ(rows.rows.size(), lan.Hosts().size() + 1);
    std::printf("window sweep %d: %.2f s\n", sweep, seconds);
    if (sweep == 1) first = seconds;
    // As above: the kernel's own re-confirmation takes 20 s or more.
    else EXPECT_LT(seconds, first + 6.0) << "waited for the kernel to re-confirm the known hosts";
  }
  app::g_nProbeIdle.store(1);
}

// wake --wait without the capability on a host that is awake and that the
// table already knows (a sweep just confirmed it): confirmed at once, and
// the engine is named once.
TEST(KernelEngine, AWaitForAnAwakeHostTheTableKnowsEndsAtOnce) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(3));
  ASSERT_TRUE(lan.ok()) << lan.error();
  const testlan::Host& host = lan.Hosts().at(1);
  for (const bool known : {false, true}) {
    SCOPED_TRACE(known ? "known to the table" : "new to the table");
    if (known) {
      ASSERT_EQ(RunCli(lan, AsOrdinaryUser({"probe", "--no-vendor"})).result.status, 0);
    }
    const Timed run = RunCli(lan, AsOrdinaryUser({"wake", "--wait", "5", "--json", host.mac, "--ip", host.address}));
    EXPECT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_EQ(Count(run.result.output, "asking ARP through the kernel neighbour resolution"), 1u)
        << run.result.output;
    EXPECT_EQ(JsonMember(run.result.output, "result"), "answered") << run.result.output;
    const std::string seconds = JsonMember(run.result.output, "seconds");
    ASSERT_FALSE(seconds.empty()) << run.result.output;
    EXPECT_LT(std::stod(seconds), 1.0) << "the kernel's own re-check of a stale entry takes 5 s";
    std::printf("%s: answered after %s s, %.2f s in all\n", known ? "known" : "new", seconds.c_str(), run.seconds);
  }
}

// A host that tells the scanner every 500 ms, unasked, that the address
// waited for is at its own MAC, while the real host there wakes 2 s after
// the first wake-up. An answer with another MAC never confirms, and it
// must never delay asking the real host. Without the capability the
// kernel's table takes the liar's MAC and refreshes it every 500 ms, so
// the kernel never asks the wire again, and an ordinary user cannot make
// it: the wait ends unconfirmed, naming the liar's MAC.
TEST(WakeWait, ALiarAnsweringForTheAddressNeitherDelaysNorConfirmsTheWait) {
  TESTLAN_REQUIRE_ROOT();
  const struct {
    const char* name;
    bool ordinaryUser;
    int status;
    const char* result;
  } cases[] = {
      {"raw ARP socket: the real host answers after it wakes", false, 0, "answered"},
      {"kernel neighbour resolution: the table keeps the liar's MAC", true, 4, "other-mac"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The sleeper follows the one responder: 198.18.0.2.
    testlan::TestLan lan(testlan::LanOptions().Hosts(1).Sleepers(1).WakeAfter("2000").Liar("198.18.0.2"));
    ASSERT_TRUE(lan.ok()) << lan.error();
    const testlan::Host& sleeper = lan.Sleepers().at(0);
    ASSERT_EQ(sleeper.address, "198.18.0.2");
    const std::vector<std::string> args = {"wake", "--wait", "10", "--json", sleeper.mac, "--ip", sleeper.address};
    const Timed run = RunCli(lan, c.ordinaryUser ? AsOrdinaryUser(args) : AsRoot(args));
    EXPECT_EQ(run.result.status, c.status) << run.result.output;
    EXPECT_EQ(JsonMember(run.result.output, "result"), c.result) << run.result.output;
    if (c.status == 0) {
      EXPECT_EQ(JsonMember(run.result.output, "mac"), testlan::WindowMac(sleeper.mac));
      EXPECT_GE(std::stod(JsonMember(run.result.output, "seconds")), 2.0) << run.result.output;
    } else {
      EXPECT_EQ(JsonMember(run.result.output, "other_mac"), "02-00-00-00-00-66") << run.result.output;
    }
    EXPECT_EQ(lan.AwakeSleepers(), std::vector<bool>{true});
    std::printf("%s: status %d after %.2f s\n", c.name, run.result.status, run.seconds);
  }
}

// A /20 without the capability: the sweep's entries and everyone else's
// together stay within three quarters of the table's hard limit, which
// every namespace on the machine shares, and a sweep stopped half-way
// leaves none of its unfinished or failed entries where the system lets it
// remove them (a process with CAP_NET_ADMIN; an ordinary user's are the
// kernel's to remove, within seconds).
TEST(KernelEngine, ALargeSweepKeepsWithinItsShareOfTheNeighbourTable) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(21).Spread());
  ASSERT_TRUE(lan.ok()) << lan.error();

  // In this process, which may remove entries: stopped after 2 s.
  {
    testlan::ScannerNetns inside(lan);
    const std::unique_ptr<platform::ArpIo> io = platform::CreateArpIo(platform::ArpEngine::kKernelNeighbour);
    struct : discovery::SweepListener {
      void OnAnswer(uint32_t, const platform::MacAddress&) override {}
    } ignored;
    std::stop_source stop;
    std::jthread stopper([&] {
      std::this_thread::sleep_for(std::chrono::seconds(2));
      stop.request_stop();
    });
    const auto network = platform::ParseDottedQuad("198.18.0.0");
    ASSERT_TRUE(network.has_value());
    EXPECT_EQ(discovery::RunSweep(*io, *network + 1, 4094, ignored, stop.get_token()),
              discovery::SweepEnd::kStopped);
  }
  EXPECT_EQ(EntriesIn(lan, "INCOMPLETE"), 0u);
  EXPECT_EQ(EntriesIn(lan, "FAILED"), 0u);

  // An ordinary user's tolvane-cli, stopped with Ctrl+C after 8 s.
  subprocess::Child cli;
  ASSERT_TRUE(cli.Start([&] {
    std::vector<std::string> argv = {"ip", "netns", "exec", lan.ScannerNamespace()};
    for (const std::string& arg : AsOrdinaryUser({"probe", "--no-vendor"})) argv.push_back(arg);
    return argv;
  }(), {.env = {}, .stdoutPath = "/dev/null", .stderrPath = "/dev/null"}))
      << cli.error();
  // The table is the machine's: other programs and other test LANs may
  // fill it meanwhile, so the sweep's own namespace is what is held to the
  // mark; the whole table is printed.
  TableSize most;
  size_t mostHere = 0;
  for (int look = 0; look < 40; ++look) {  // 8 s: the sweep fills its share in under 1 s
    const TableSize now = ReadTableSize(lan);
    mostHere = std::max(mostHere, EntriesIn(lan, ""));
    if (now.entries > most.entries) most = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(cli.Stop(SIGINT, std::chrono::seconds(5)), 130);
  ASSERT_GT(most.hardLimit, 0);
  EXPECT_LE(static_cast<long>(mostHere), most.hardLimit * 3 / 4);
  EXPECT_GT(mostHere, 16u) << "the sweep asked hardly anything";
  std::printf("most entries while a /20 swept: %zu here, %ld in the machine, of %ld\n", mostHere, most.entries,
              most.hardLimit);
}

}  // namespace
