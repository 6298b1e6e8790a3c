// probe, wake and wake --wait in-process over a system of the test's own:
// adapters and routes as given, ARP on the simulated LAN, every datagram
// recorded instead of sent. No root, no network; the same on both systems.
// What only a real link shows stays in tests/net/cli_test.cpp.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "hostlist/host_file.h"
#include "platform/arp.h"
#include "platform/ipv4_text.h"
#include "platform/mac_address.h"
#include "tests/cli/string_console.h"
#include "tests/common/fake_system.h"
#include "tests/common/fake_lan.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FakeLan;
using testing_support::Host;
using testing_support::kFirst;
using testing_support::kMs;
using testing_support::MacOf;

constexpr int64_t kSecond = 1000 * kMs;
constexpr uint32_t kOurs = kFirst;  // 198.18.0.1, the scanner itself

// The system's clock is the simulated LAN's, so times the commands report
// are the LAN's virtual ones.
class LanSystem final : public testing_support::FakeSystem {
 public:
  FakeLan lan;
  int64_t Now() override { return lan.Now(); }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string Address(uint32_t address) { return platform::DottedQuadText(address); }

std::string MacText(uint32_t address) {
  char text[18];
  std::snprintf(text, sizeof text, "02-00-C6-12-%02X-%02X", (address >> 8) & 0xFF, address & 0xFF);
  return text;
}

// The 108-byte payload for `mac`, written out independently of the program.
std::vector<uint8_t> Payload(const platform::MacAddress& mac) {
  std::vector<uint8_t> payload(6, 0xFF);
  for (int i = 0; i < 17; ++i) payload.insert(payload.end(), mac.begin(), mac.end());
  return payload;
}

class LanCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Listed first, but the default route leaves through lan0.
    platform::AdapterInfo other;
    other.name = "a-other";
    other.mac = {0x02, 0x00, 0xC6, 0x13, 0x00, 0x01};
    other.type = platform::kAdapterEthernet;
    other.addresses = {{"198.19.0.1", "255.255.0.0"}};
    other.up = other.broadcast = true;
    other.index = 3;
    platform::AdapterInfo lan0 = other;
    lan0.name = "lan0";
    lan0.mac = MacOf(kOurs);
    lan0.addresses = {{"198.18.0.1", "255.255.255.0"}};
    lan0.index = 2;
    m_system.adapters = {other, lan0};
    m_system.routes = {{.network = 0, .mask = 0, .metric = 0, .link = 2, .source = 0, .direct = false}};
    m_system.lan.own = {{kOurs, MacOf(kOurs)}};
    // This system's fast engine: the fallback would be announced.
    m_system.engine = platform::IsFastArpEngine(platform::ArpEngine::kRawSocket) ? platform::ArpEngine::kRawSocket
                                                                                   : platform::ArpEngine::kResolveCalls;
    m_system.makeArpIo = [this] { return testing_support::Borrow(m_system.lan); };
  }

  int Run(const std::vector<std::string>& args) {
    m_console.out.clear();
    m_console.err.clear();
    return cli::RunCli(args, {m_console, m_system, m_interrupt.get_token(), "/opt/tolvane-cli", ""});
  }

  void AddHosts(std::initializer_list<int> lastBytes) {
    for (int last : lastBytes) m_system.lan.hosts[kFirst - 1 + static_cast<uint32_t>(last)] = Host{};
  }

  LanSystem m_system;
  testing_support::StringConsole m_console;
  std::stop_source m_interrupt;
};

TEST_F(LanCommandsTest, ProbeListsTheHostsThatAnswerInEachFormat) {
  AddHosts({5, 9, 200});
  const std::vector<uint32_t> answering = {kOurs, kFirst + 4, kFirst + 8, kFirst + 199};
  const auto rows = [&](const std::string& pattern) {
    std::vector<std::string> lines;
    for (uint32_t address : answering) {
      std::string line = pattern;
      line.replace(line.find("A"), 1, Address(address));
      line.replace(line.find("M"), 1, MacText(address));
      lines.push_back(line);
    }
    return Sorted(lines);
  };
  const struct {
    std::vector<std::string> args;
    std::string header;  // "": none
    std::string row;     // A: the address, M: the MAC
  } cases[] = {
      {{"probe", "--no-vendor"}, "", "A\tM"},
      {{"probe"}, "", "A\tM\t(locally administered)"},
      {{"probe", "--csv", "--no-vendor"}, "address,mac", "A,M"},
      {{"probe", "--csv", "198.18.0.0/24"}, "address,mac,vendor", "A,M,(locally administered)"},
      {{"probe", "--json", "-I", "lan0"}, "", R"-({"address":"A","mac":"M","vendor":"(locally administered)"})-"},
      {{"probe", "--json", "--no-vendor", "-I", "198.18.0.1"}, "", R"({"address":"A","mac":"M"})"},
  };
  for (const auto& c : cases) {
    const std::string name = c.args.back();
    EXPECT_EQ(Run(c.args), 0) << name << ": " << m_console.err;
    std::vector<std::string> lines = Lines(m_console.out);
    if (!c.header.empty()) {
      ASSERT_FALSE(lines.empty()) << name;
      EXPECT_EQ(lines.front(), c.header) << name;
      lines.erase(lines.begin());
    }
    EXPECT_EQ(Sorted(lines), rows(c.row)) << name;
    EXPECT_NE(m_console.err.find("4 hosts found, 254 addresses asked in 198.18.0.0/24 on lan0, "), std::string::npos)
        << name << ": " << m_console.err;
  }
  // -q: the rows alone.
  EXPECT_EQ(Run({"probe", "-q", "--no-vendor"}), 0);
  EXPECT_EQ(Lines(m_console.out).size(), answering.size());
  EXPECT_EQ(m_console.err, "");
}

// The CIDR given is the set of addresses asked, edges included, and nothing
// outside it; a range where nobody answers is no failure.
TEST_F(LanCommandsTest, ProbeAsksTheBlockGivenAndNothingElse) {
  AddHosts({3, 4, 5, 6, 40});
  const struct {
    const char* cidr;
    std::vector<int> listed;  // last bytes
    int asked;
    const char* summary;
  } cases[] = {
      {"198.18.0.4/31", {4, 5}, 2, "2 hosts found, 2 addresses asked in 198.18.0.4/31 on lan0"},
      {"198.18.0.0/29", {1, 3, 4, 5, 6}, 7, "5 hosts found, 7 addresses asked in 198.18.0.0/29 on lan0"},
      {"198.18.0.40/32", {40}, 1, "1 host found, 1 address asked in 198.18.0.40/32 on lan0"},
      {"198.18.0.64/28", {}, 16, "0 hosts found, 16 addresses asked in 198.18.0.64/28 on lan0"},
  };
  for (const auto& c : cases) {
    m_system.lan.requests.clear();
    EXPECT_EQ(Run({"probe", "--no-vendor", c.cidr}), 0) << c.cidr << ": " << m_console.err;
    std::vector<std::string> expected;
    for (int last : c.listed) expected.push_back(Address(kFirst - 1 + last) + "\t" + MacText(kFirst - 1 + last));
    EXPECT_EQ(Sorted(Lines(m_console.out)), Sorted(expected)) << c.cidr;
    EXPECT_NE(m_console.err.find(c.summary), std::string::npos) << m_console.err;
    // Our own address answers without a request.
    int asked = 0;
    for (const auto& [address, times] : m_system.lan.requests) {
      ++asked;
      EXPECT_NE(address, kOurs) << c.cidr;
    }
    const bool oursInside = std::find(c.listed.begin(), c.listed.end(), 1) != c.listed.end();
    EXPECT_EQ(asked + (oursInside ? 1 : 0), c.asked) << c.cidr;
  }
}

// The adapter and the failures that decide the status before anything is asked.
TEST_F(LanCommandsTest, ProbeTakesTheDefaultRoutesAdapterAndSaysWhyItCannot) {
  AddHosts({5});
  EXPECT_EQ(Run({"probe", "-q", "--no-vendor"}), 0) << m_console.err;
  EXPECT_EQ(Sorted(Lines(m_console.out)),
            Sorted({"198.18.0.1\t" + MacText(kOurs), "198.18.0.5\t" + MacText(kFirst + 4)}))
      << "lan0's /24, not a-other's /16";

  // Without routes, the window's rule: the adapter listed first.
  m_system.routesStatus = platform::Status::Failure("routes", "test");
  EXPECT_EQ(Run({"probe", "--no-vendor", "-q", "198.19.0.0/30"}), 0) << m_console.err;
  m_system.routesStatus = {};

  m_system.adaptersStatus = platform::Status::Failure("GetAdapters", "test");
  EXPECT_EQ(Run({"probe"}), 1);
  EXPECT_NE(m_console.FirstErrLine().find("cannot read the adapter list"), std::string::npos) << m_console.err;
  m_system.adaptersStatus = {};

  m_system.adapters.clear();
  m_system.lan.requestCount = 0;
  EXPECT_EQ(Run({"probe"}), 1);
  EXPECT_EQ(m_console.FirstErrLine(), "tolvane-cli: no network adapter to sweep");
  EXPECT_EQ(m_system.lan.requestCount, 0);
}

// Ctrl+C mid-sweep: status 130, the rows printed so far kept, and --save
// leaves the host file as it was; so does a link that stays down.
TEST_F(LanCommandsTest, ProbeInterruptedOrCutShortSavesNothing) {
  AddHosts({2, 3, 4, 5, 6, 7, 8, 9, 10});
  const fs::path dir = fs::temp_directory_path() / ("tolvane-lan-test-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const std::string file = (dir / "hosts.dat").string();
  std::ofstream(file, std::ios::binary) << "old";

  m_system.lan.onSend = [this] {
    if (m_system.lan.requestCount == 100) m_interrupt.request_stop();
  };
  EXPECT_EQ(Run({"probe", "--no-vendor", "--save=" + file}), 130);
  EXPECT_EQ(Lines(m_console.out).size(), 10u) << "the hosts at the start answered before the interrupt";
  EXPECT_NE(m_console.err.find("interrupted: "), std::string::npos) << m_console.err;
  EXPECT_NE(m_console.err.find("the host file " + file + " was not written"), std::string::npos) << m_console.err;

  m_interrupt = {};
  m_system.lan.onSend = nullptr;
  m_system.lan.downFrom = m_system.lan.Now();
  m_system.lan.downFor = 3600 * kSecond;
  EXPECT_EQ(Run({"probe", "--no-vendor", "--save=" + file}), 1);
  EXPECT_NE(m_console.err.find("the link stayed down"), std::string::npos) << m_console.err;
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  in.close();
  fs::remove_all(dir);
}

// The whole sweep saved as the window lists it: highest address on top.
TEST_F(LanCommandsTest, ProbeSavesTheHostFileInTheWindowsOrder) {
  AddHosts({7, 3, 200});
  const fs::path dir = fs::temp_directory_path() / ("tolvane-lan-test-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const std::string file = (dir / "hosts.dat").string();
  EXPECT_EQ(Run({"probe", "-q", "--no-vendor", "--save=" + file}), 0) << m_console.err;
  std::vector<hostlist::HostEntry> rows;
  ASSERT_TRUE(hostlist::ReadHostFile(file, rows).status.ok());
  std::vector<std::string> addresses;
  for (const hostlist::HostEntry& row : rows) addresses.push_back(row.address);
  EXPECT_EQ(addresses, (std::vector<std::string>{"198.18.0.200", "198.18.0.7", "198.18.0.3", "198.18.0.1"}));
  fs::remove_all(dir);
}

// What each wake sends, byte for byte, and where; a bad target sends nothing.
TEST_F(LanCommandsTest, WakeSendsTheWindowsDatagram) {
  const platform::MacAddress mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    size_t datagrams;
    uint32_t to;
    uint16_t port;
    const char* via;  // the source address, "" for the system's route
  } cases[] = {
      {"by MAC, as the window sends", {"001a2b3c4d5e"}, 0, 1, 0xFFFFFFFF, 5050, ""},
      {"another port", {"--port", "9", "00:1A:2B:3C:4D:5E"}, 0, 1, 0xFFFFFFFF, 9, ""},
      {"a directed broadcast", {"--to", "198.18.0.255", "00-1a-2b-3c-4d-5e"}, 0, 1, 0xC61200FF, 5050, ""},
      {"from an adapter, to its subnet", {"-I", "lan0", "001a.2b3c.4d5e"}, 0, 1, 0xC61200FF, 5050, "198.18.0.1"},
      {"from an adapter, to an address", {"-I", "a-other", "--to", "198.19.0.9", "001a2b3c4d5e"}, 0, 1, 0xC6130009,
       5050, "198.19.0.1"},
      {"repeated", {"--count", "3", "--interval", "0", "001a2b3c4d5e"}, 0, 3, 0xFFFFFFFF, 5050, ""},
      {"one MAC in two spellings: one a round", {"--count", "2", "--interval", "0", "001a2b3c4d5e",
       "00:1a:2b:3c:4d:5e"}, 0, 2, 0xFFFFFFFF, 5050, ""},
      {"the zero MAC after a good one: nothing", {"001a2b3c4d5e", "000000000000"}, 3, 0, 0, 0, ""},
      {"no such adapter: nothing", {"-I", "eth9", "001a2b3c4d5e"}, 3, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    m_system.sent.clear();
    std::vector<std::string> args = {"wake"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), c.status) << c.name << ": " << m_console.err;
    ASSERT_EQ(m_system.sent.size(), c.datagrams) << c.name;
    for (const auto& datagram : m_system.sent) {
      EXPECT_EQ(datagram.payload, Payload(mac)) << c.name;
      EXPECT_EQ(datagram.to, c.to) << c.name;
      EXPECT_EQ(datagram.port, c.port) << c.name;
      EXPECT_EQ(datagram.via ? Address(datagram.via->address) : "", c.via) << c.name;
    }
  }

  // A send the system refuses ends the command with its reason.
  m_system.sendResult = [](const auto&) { return platform::Status::Failure("sendto", "refused"); };
  EXPECT_EQ(Run({"wake", "--count", "3", "--interval", "0", "001a2b3c4d5e"}), 1);
  EXPECT_NE(m_console.FirstErrLine().find("wake-up for 00-1A-2B-3C-4D-5E not sent"), std::string::npos)
      << m_console.err;
  EXPECT_EQ(m_system.sent.size(), 1u) << "nothing after the refused one";
}

// wake --wait on the simulated LAN: a host that wakes a while after its
// datagram is confirmed; one that stays silent, or whose address another
// MAC answers, is not (4); an address no link reaches sends nothing (1).
TEST_F(LanCommandsTest, WakeWaitConfirmsTheHostThatWakes) {
  constexpr uint32_t kSleeper = kFirst + 8;  // 198.18.0.9
  const std::string sleeperMac = MacText(kSleeper);
  // Asleep until its wake-up arrives, then up 2 s later.
  m_system.lan.hosts[kSleeper] = Host{.asleepUntil = INT64_MAX};
  m_system.sendResult = [&](const testing_support::FakeSystem::Datagram& datagram) {
    if (datagram.payload == Payload(MacOf(kSleeper)))
      m_system.lan.hosts[kSleeper].asleepUntil = std::min(m_system.lan.hosts[kSleeper].asleepUntil,
                                                          m_system.lan.Now() + 2 * kSecond);
    return platform::Status();
  };
  // Repeats go on the real clock; an interval longer than the wait keeps them out.
  EXPECT_EQ(Run({"wake", "--wait", "30", "--interval", "60000", "--json", "--ip", "198.18.0.9", sleeperMac}), 0)
      << m_console.err;
  const std::vector<std::string> lines = Lines(m_console.out);
  ASSERT_EQ(lines.size(), 1u) << m_console.out;
  EXPECT_NE(lines[0].find(R"("address":"198.18.0.9","result":"answered","seconds":2.)"), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find(R"("datagrams":1})"), std::string::npos) << lines[0];
  EXPECT_EQ(m_console.err, "");
  ASSERT_EQ(m_system.sent.size(), 1u);
  EXPECT_EQ(m_system.sent[0].payload, Payload(MacOf(kSleeper)));
  EXPECT_EQ(m_system.sent[0].to, 0xFFFFFFFFu);

  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* said;  // in the first line of stderr
    size_t datagrams;
  } cases[] = {
      {"silent", {"--wait", "3", "--interval", "60000", "--ip", "198.18.0.77", "02:00:c6:12:00:4d"}, 4,
       "198.18.0.77 (02-00-C6-12-00-4D) did not answer in 3 s; 1 wake-up sent", 1},
      {"another MAC", {"--wait", "3", "--interval", "60000", "--ip", "198.18.0.9", "00:1a:2b:3c:4d:5e"}, 4,
       "198.18.0.9 answered with 02-00-C6-12-00-09, not with 00-1A-2B-3C-4D-5E", 1},
      {"no link reaches it", {"--wait", "3", "--ip", "198.18.0.66", "00:1a:2b:3c:4d:5e"}, 1,
       "cannot ask ARP for 198.18.0.66 (00:1a:2b:3c:4d:5e): no link of this machine reaches it directly", 0},
  };
  m_system.lan.offLink = {kFirst + 65};
  for (const auto& c : cases) {
    m_system.sent.clear();
    std::vector<std::string> args = {"wake"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), c.status) << c.name << ": " << m_console.err;
    EXPECT_NE(m_console.FirstErrLine().find(c.said), std::string::npos) << c.name << ": " << m_console.err;
    EXPECT_EQ(m_system.sent.size(), c.datagrams) << c.name;
  }
}

}  // namespace
