// tolvane-cli on real links in test LANs: its datagrams captured at a
// peer, its sweep against the window's, and how it ends (Ctrl+C, a closed
// pipe, no capability). The program runs as a whole process in the
// scanner's namespace, as a user would run it.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/probe_state.h"
#include "app/probe_thread.h"
#include "discovery/probe_range.h"
#include "hostlist/host_record.h"
#include "platform/ipv4_text.h"
#include "platform/system.h"
#include "support/expected_rows.h"
#include "support/testlan.h"
#include "tests/dialog/list_commands_fixture.h"
#include "wake/wake_packet.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::set<std::pair<std::string, std::string>>;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The responders, as every sweep of the LAN lists them.
Rows ResponderRows(const testlan::TestLan& lan) {
  Rows rows;
  for (const testlan::Host& host : lan.Hosts()) rows.emplace(host.address, testlan::WindowMac(host.mac));
  return rows;
}

// A scratch folder for host files and outputs, removed afterwards.
struct ScratchDir {
  ScratchDir() : path(fs::temp_directory_path() / ("tolvane-cli-net-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path);
  }
  ~ScratchDir() { fs::remove_all(path); }
  std::string File(const std::string& name) const { return (path / name).string(); }
  fs::path path;
};

// The 108-byte payload for `mac`, written out independently of the program.
std::vector<uint8_t> Payload(const platform::MacAddress& mac) {
  std::vector<uint8_t> p(6, 0xFF);
  for (int i = 0; i < 17; ++i) p.insert(p.end(), mac.begin(), mac.end());
  return p;
}

TEST(CliWake, DatagramsCapturedAtAPeer) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(2).Subnet("198.18.0.0/24"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  const testlan::Host& host = lan.Hosts()[1];
  ScratchDir scratch;
  const std::string hosts = scratch.File("hosts.dat");
  {
    std::ofstream file(hosts, std::ios::binary);
    const hostlist::HostRecord record = hostlist::EncodeHostRecord(host.address, testlan::WindowMac(host.mac));
    file.write(reinterpret_cast<const char*>(&record), sizeof record);
  }
  const platform::MacAddress mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  platform::MacAddress hostMac{};
  for (size_t i = 0; i < 6; ++i) hostMac[i] = static_cast<uint8_t>(std::stoi(host.mac.substr(i * 3, 2), nullptr, 16));

  std::vector<std::string> named200 = {"--file", hosts};
  named200.insert(named200.end(), 200, host.address);

  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    size_t frames;
    std::string to;
    uint16_t port;
    platform::MacAddress mac;
  } cases[] = {
      {"by MAC, as the window sends", {"001a2b3c4d5e"}, 0, 1, "255.255.255.255", 5050, mac},
      {"by address from the host file", {"--file", hosts, host.address}, 0, 1, "255.255.255.255", 5050, hostMac},
      {"another port", {"--port", "9", "00:1A:2B:3C:4D:5E"}, 0, 1, "255.255.255.255", 9, mac},
      {"a directed broadcast", {"--to", "198.18.0.255", "0011.2233.4455"}, 0, 1, "198.18.0.255", 5050,
       {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
      {"from an adapter, to its subnet", {"-I", "lan0", "00-1A-2B-3C-4D-5E"}, 0, 1, "198.18.0.255", 5050, mac},
      {"repeated", {"--count", "3", "--interval", "20", "00:1a:2b:3c:4d:5e"}, 0, 3, "255.255.255.255", 5050, mac},
      {"one address named 200 times: one datagram", named200, 0, 1, "255.255.255.255", 5050, hostMac},
      {"a host by its address and by its MAC: one datagram", {"--file", hosts, host.address, host.mac}, 0, 1,
       "255.255.255.255", 5050, hostMac},
      {"one MAC in two spellings, repeated: one a round", {"--count", "2", "--interval", "20", "00:1A:2B:3C:4D:5E",
       "001a.2b3c.4d5e"}, 0, 2, "255.255.255.255", 5050, mac},
      {"the broadcast MAC: nothing", {"ff:ff:ff:ff:ff:ff"}, 3, 0, "", 0, mac},
      {"the zero MAC after a good one: nothing", {"00:1A:2B:3C:4D:5E", "000000000000"}, 3, 0, "", 0, mac},
      {"waiting where no link reaches: nothing", {"--wait", "2", "--ip", "198.19.5.5", "00:1A:2B:3C:4D:5E"}, 1, 0,
       "", 0, mac},
      {"waiting at the subnet's broadcast address: nothing",
       {"--wait", "2", "--ip", "198.18.0.255", "00:1A:2B:3C:4D:5E"}, 3, 0, "", 0, mac},
      {"two targets, one bad: nothing at all", {"00:1A:2B:3C:4D:5E", "nonsense"}, 3, 0, "", 0, mac},
      {"an address not in the file: nothing", {"--file", hosts, "00:1A:2B:3C:4D:5E", "198.18.0.77"}, 3, 0, "", 0, mac},
  };
  for (const auto& c : cases) {
    testlan::PeerCapture capture(lan, "udp");
    ASSERT_TRUE(capture.Start()) << capture.error();
    std::vector<std::string> argv = {TOLVANE_CLI, "wake"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const testlan::CommandResult result = lan.ExecInScanner(argv);
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.output;
    const std::vector<testlan::Frame> frames = capture.Stop();
    ASSERT_EQ(frames.size(), c.frames) << c.name;
    for (const testlan::Frame& frame : frames) {
      ASSERT_TRUE(frame.isUdp) << c.name;
      EXPECT_EQ(frame.srcAddress, lan.ScannerAddress()) << c.name;
      EXPECT_EQ(frame.dstAddress, c.to) << c.name;
      EXPECT_EQ(frame.dstPort, c.port) << c.name;
      EXPECT_EQ(frame.payload, Payload(c.mac)) << c.name;
      // The window's own payload, byte for byte.
      const wake::WakePacket window = wake::BuildWakePacket(c.mac);
      EXPECT_EQ(frame.payload, std::vector<uint8_t>(window.begin(), window.end())) << c.name;
    }
  }
}

// The window's sweep loop in the scanner's namespace, its rows collected.
class RowRecorder final : public app::HostRowSink {
 public:
  void InsertHostRow(int, const std::string& address, const std::string& mac) override { rows.emplace(address, mac); }
  void ShowProbeDone(bool) override {}
  Rows rows;
};

// Starts tolvane-cli with `args` in the LAN's scanning host, its output in
// files, and waits up to 20 s for its first row: "" once one came, else why not.
std::string StartAndAwaitFirstRow(subprocess::Child& cli, const testlan::TestLan& lan, std::vector<std::string> args,
                                  const std::string& out, const std::string& err) {
  args.insert(args.begin(), {"ip", "netns", "exec", lan.ScannerNamespace(), TOLVANE_CLI});
  if (!cli.Start(args, {.env = {}, .stdoutPath = out, .stderrPath = err})) return cli.error();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ReadFile(out).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return ReadFile(out).empty() ? "no host printed in 20 s: " + ReadFile(err) : "";
}

Rows WindowSweep(const testlan::TestLan& lan) {
  testlan::ScannerNetns inside(lan);
  app::g_dwProbeAddress.store(discovery::ParseInetAddr(lan.ScannerAddress()));
  app::g_dwProbeMask.store(discovery::ParseInetAddr("255.255.255.0"));
  app::g_nProbeIdle.store(0);
  RowRecorder recorder;
  std::stop_source never;
  app::ProbeThreadProc(platform::RealSystem(), recorder, never.get_token());
  return recorder.rows;
}

// stdout and stderr of one run in the scanner's namespace, kept apart.
struct Outputs {
  int status = -1;
  std::string out, err;
};

Outputs RunShell(const testlan::TestLan& lan, const ScratchDir& scratch, const std::string& command) {
  const std::string out = scratch.File("out.txt"), err = scratch.File("err.txt");
  const testlan::CommandResult result = lan.RunInScanner(command + " >" + out + " 2>" + err);
  return {result.status, ReadFile(out), ReadFile(err)};
}

Outputs RunCli(const testlan::TestLan& lan, const ScratchDir& scratch, const std::string& args) {
  return RunShell(lan, scratch, std::string(TOLVANE_CLI) + " " + args);
}

TEST(CliProbe, ListsWhatTheWindowListsInEachFormat) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(20).Subnet("198.18.0.0/24"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  ScratchDir scratch;
  const Rows window = WindowSweep(lan);
  ASSERT_EQ(window.size(), 21u) << "the responders and the scanner";
  for (const auto& row : ResponderRows(lan)) EXPECT_EQ(window.count(row), 1u) << row.first;

  // Each MAC's vendor beside it: the test LAN's are all locally administered.
  const Outputs text = RunCli(lan, scratch, "probe");
  EXPECT_EQ(text.status, 0) << text.err;
  Rows listed;
  for (const std::string& line : Lines(text.out)) {
    const size_t tab = line.find('\t'), vendor = line.find('\t', tab + 1);
    ASSERT_NE(vendor, std::string::npos) << line;
    listed.emplace(line.substr(0, tab), line.substr(tab + 1, vendor - tab - 1));
    EXPECT_EQ(line.substr(vendor + 1), "(locally administered)") << line;
  }
  EXPECT_EQ(listed, window);
  EXPECT_NE(text.err.find("21 hosts found, 254 addresses asked"), std::string::npos) << text.err;

  const std::string row = R"re("address":"(198\.18\.0\.\d+)","mac":"([0-9A-F]{2}(-[0-9A-F]{2}){5})")re";
  const struct {
    const char* options;
    std::regex object;
  } jsonCases[] = {
      {"--json", std::regex("\\{" + row + R"re(,"vendor":"\(locally administered\)"\})re")},
      {"--json --no-vendor", std::regex("\\{" + row + "\\}")},
  };
  for (const auto& c : jsonCases) {
    const Outputs json = RunCli(lan, scratch, std::string("probe ") + c.options + " 198.18.0.0/24");
    EXPECT_EQ(json.status, 0) << c.options << ": " << json.err;
    Rows fromJson;
    for (const std::string& line : Lines(json.out)) {
      std::smatch match;
      ASSERT_TRUE(std::regex_match(line, match, c.object)) << c.options << ": " << line;
      fromJson.emplace(match[1], match[2]);
    }
    EXPECT_EQ(fromJson, window) << c.options;
  }

  for (const auto& [options, header] : {std::pair{"--csv", "address,mac,vendor"}, {"--csv --no-vendor", "address,mac"}}) {
    const Outputs csv = RunCli(lan, scratch, std::string("probe ") + options + " -I lan0 198.18.0.0/28");
    EXPECT_EQ(csv.status, 0) << options << ": " << csv.err;
    const std::vector<std::string> lines = Lines(csv.out);
    ASSERT_FALSE(lines.empty()) << options;
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines.size(), 1u + 15) << options << ": a /28 at the subnet's start holds 15 of the responders 1-20";
  }
}

// The CIDR a user gives is the set of addresses asked: the edges of a block
// are hosts like any other; only the subnet's own network address is not.
// With another adapter whose name comes first, the default route's is swept.
TEST(CliProbe, ABlockOfTheSubnetListsEveryHostInIt) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(20).Subnet("198.18.0.0/24"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  const testlan::CommandResult other = lan.RunInScanner(
      "ip link add br0 type veth peer name br0peer && ip addr add 198.19.0.1/16 dev br0 && ip link set br0 up");
  ASSERT_EQ(other.status, 0) << other.output;
  ScratchDir scratch;
  const struct {
    const char* cidr;
    std::vector<int> hosts;  // the last byte of each address listed
    const char* summary;
  } cases[] = {
      {"198.18.0.8/29", {8, 9, 10, 11, 12, 13, 14, 15}, "8 hosts found, 8 addresses asked in 198.18.0.8/29 on lan0"},
      {"198.18.0.16/28", {16, 17, 18, 19, 20}, "5 hosts found, 16 addresses asked in 198.18.0.16/28 on lan0"},
      {"198.18.0.0/29", {1, 2, 3, 4, 5, 6, 7}, "7 hosts found, 7 addresses asked in 198.18.0.0/29 on lan0"},
      {"198.18.0.5/32", {5}, "1 host found, 1 address asked in 198.18.0.5/32 on lan0"},
      {"198.18.0.4/31", {4, 5}, "2 hosts found, 2 addresses asked in 198.18.0.4/31 on lan0"},
  };
  for (const auto& c : cases) {
    const Outputs run = RunCli(lan, scratch, std::string("probe --no-vendor ") + c.cidr);
    EXPECT_EQ(run.status, 0) << c.cidr << ": " << run.err;
    Rows expected;
    for (int host : c.hosts) {
      const std::string address = "198.18.0." + std::to_string(host);
      char mac[18];
      std::snprintf(mac, sizeof mac, "02-00-C6-12-00-%02X", host);
      expected.emplace(address, mac);
    }
    Rows listed;
    for (const std::string& line : Lines(run.out)) listed.emplace(line.substr(0, line.find('\t')), line.substr(line.find('\t') + 1));
    EXPECT_EQ(listed, expected) << c.cidr;
    EXPECT_NE(run.err.find(c.summary), std::string::npos) << run.err;
  }
  const Outputs whole = RunCli(lan, scratch, "probe --no-vendor -q");
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(Lines(whole.out).size(), 21u) << "lan0's /24, not br0's /16";
  EXPECT_EQ(whole.err, "") << "quiet";
}

// On a terminal a long sweep says what it sweeps before it starts, and its
// progress line which range; -q leaves the terminal alone.
TEST(CliProbe, OnATerminalALongSweepIsAnnounced) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(20).Spread());
  ASSERT_TRUE(lan.ok()) << lan.error();
  ScratchDir scratch;
  const struct {
    const char* options;
    const char* said;  // nullptr: nothing on the terminal
  } cases[] = {
      {"", "tolvane-cli: sweeping 4094 addresses of 198.18.0.0/20 on lan0"},
      {"198.18.0.0/24", nullptr},  // short: only the summary
      {"-q", nullptr},
  };
  for (const auto& c : cases) {
    // script(1) gives the program a terminal for stderr; stdout goes to a file.
    const std::string command = std::string(TOLVANE_CLI) + " probe --no-vendor " + c.options + " >" + scratch.File("out.txt");
    const testlan::CommandResult run = lan.RunInScanner("script -qec '" + command + "' /dev/null");
    EXPECT_EQ(run.status, 0) << c.options << ": " << run.output;
    const bool announced = run.output.find("tolvane-cli: sweeping ") != std::string::npos;
    EXPECT_EQ(announced, c.said != nullptr) << c.options << ": " << run.output;
    if (c.said) {
      EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    if (std::string(c.options) == "-q") {
      EXPECT_EQ(run.output, "") << "quiet on a terminal too";
    }
  }
}

TEST(CliProbe, InterruptEndsWith130AndKeepsWhatWasPrinted) {
  TESTLAN_REQUIRE_ROOT();
  // Slow answers over a /20: the sweep takes seconds.
  testlan::TestLan lan(testlan::LanOptions().Hosts(40).Spread().Delay(200).FirstHost(1));
  ASSERT_TRUE(lan.ok()) << lan.error();
  ScratchDir scratch;
  const std::string out = scratch.File("out.txt"), err = scratch.File("err.txt");
  subprocess::Child cli;
  ASSERT_EQ(StartAndAwaitFirstRow(cli, lan, {"probe"}, out, err), "");
  EXPECT_EQ(cli.Stop(SIGINT, std::chrono::seconds(5)), 130) << ReadFile(err);
  const std::vector<std::string> lines = Lines(ReadFile(out));
  EXPECT_LT(lines.size(), 41u) << "stopped before the end";
  for (const std::string& line : lines) EXPECT_NE(line.find("\t02-00-C6-12-"), std::string::npos) << line;
  EXPECT_NE(ReadFile(err).find("interrupted: "), std::string::npos) << ReadFile(err);
}

TEST(CliProbe, ClosedPipeEndsQuietly) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(20).Subnet("198.18.0.0/24"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  const testlan::CommandResult result =
      lan.RunInScanner("set -o pipefail; " + std::string(TOLVANE_CLI) + " probe | head -1; echo \"status $?\"");
  const std::vector<std::string> lines = Lines(result.output);
  ASSERT_EQ(lines.size(), 2u) << result.output;
  EXPECT_NE(lines[0].find("\t02-00-C6-12-"), std::string::npos) << result.output;
  EXPECT_EQ(lines[1], "status 0") << "nothing said, nothing failed";

  // The reader leaves while no answer is due: the scanner's own line, then
  // a silent neighbour's long wait. The sweep ends then, still quietly,
  // not after the wait with its summary.
  const uint32_t scanner = discovery::NetToHost(discovery::ParseInetAddr(lan.ScannerAddress()));
  const std::string quiet = platform::DottedQuadText(scanner & ~3u) + "/30";
  const testlan::CommandResult alone =
      lan.RunInScanner("set -o pipefail; " + std::string(TOLVANE_CLI) + " probe " + quiet + " | head -1; echo \"status $?\"");
  EXPECT_EQ(alone.output, lan.ScannerAddress() + "\t" + alone.output.substr(alone.output.find('\t') + 1, 17) +
                              "\t(locally administered)\nstatus 0\n");
}

// A reader that takes the first lines does not cut the save short: the
// whole sweep is saved, with status 0.
TEST(CliProbe, AClosedPipeStillSavesTheWholeSweep) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(20).Subnet("198.18.0.0/24"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  ScratchDir scratch;
  const std::string file = scratch.File("hosts.dat");
  const testlan::CommandResult result = lan.RunInScanner("set -o pipefail; " + std::string(TOLVANE_CLI) +
                                                         " probe --save=" + file + " | head -3; echo \"status $?\"");
  const std::vector<std::string> lines = Lines(result.output);
  ASSERT_GE(lines.size(), 4u) << result.output;
  EXPECT_EQ(lines.back(), "status 0") << result.output;
  ASSERT_TRUE(fs::exists(file)) << result.output;
  EXPECT_EQ(fs::file_size(file), 21u * 34) << "the responders and the scanner";
}

TEST(CliProbe, WithoutTheCapabilityTheFallbackIsSaidOnce) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(5).Subnet("198.18.0.0/24"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  ScratchDir scratch;
  // Root without CAP_NET_RAW in its bounding set: the raw socket is refused.
  const Outputs run = RunShell(lan, scratch, "capsh --drop=cap_net_raw -- -c '" + std::string(TOLVANE_CLI) + " probe'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out).size(), 6u) << "the five responders and the scanner, all the same";
  size_t said = 0;
  for (size_t at = run.err.find("sweeping through"); at != std::string::npos; at = run.err.find("sweeping through", at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << run.err;
  EXPECT_NE(run.err.find("sudo setcap cap_net_raw+ep " + std::string(TOLVANE_CLI)), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("kernel neighbour resolution"), std::string::npos) << run.err;
}

class CliSaveTest : public list_commands::ListCommandsTest {};

TEST_F(CliSaveTest, SavedHostFileLoadsInTheWindowInItsOrder) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(6).Subnet("198.18.0.0/24"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  const testlan::CommandResult result =
      lan.ExecInScanner({TOLVANE_CLI, "probe", "--save=" + (m_dir / "IP_MAC.DAT").string()});
  ASSERT_EQ(result.status, 0) << result.output;
  ASSERT_EQ(fs::file_size(m_dir / "IP_MAC.DAT"), 7u * 34) << "six responders and the scanner";

  Press(IDC_LOAD_LIST);
  const list_commands::Rows rows = ListRows();
  ASSERT_EQ(rows.size(), 7u);
  // The file holds the window's order (highest address on top); Load puts each
  // record on top, so the window now lists them lowest first.
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    EXPECT_LT(discovery::NetToHost(discovery::ParseInetAddr(rows[i].first)),
              discovery::NetToHost(discovery::ParseInetAddr(rows[i + 1].first)));
  EXPECT_EQ(rows.front(), (std::pair<std::string, std::string>{lan.Hosts()[0].address, testlan::WindowMac(lan.Hosts()[0].mac)}));
}


// wake --wait against sleeping hosts (testlan --sleepers): a sleeper answers
// ARP only from a set time after a wake-up datagram for its MAC reached it.

// A host file of `hosts`, in order.
void WriteHostFile(const std::string& path, const std::vector<testlan::Host>& hosts) {
  std::ofstream file(path, std::ios::binary);
  for (const testlan::Host& host : hosts) {
    const hostlist::HostRecord record = hostlist::EncodeHostRecord(host.address, testlan::WindowMac(host.mac));
    file.write(reinterpret_cast<const char*>(&record), sizeof record);
  }
}

// Member `name` of a one-line JSON object, string or number, as text.
std::string JsonMember(const std::string& object, const std::string& name) {
  std::smatch match;
  const std::regex member("\"" + name + R"re(":("([^"]*)"|[0-9.]+))re");
  if (!std::regex_search(object, match, member)) return "";
  return match[2].matched ? match[2].str() : match[1].str();
}

// The capture times of the wake-up datagrams for `mac` ("02:00:..."), in
// seconds after the first of them.
std::vector<double> WakeUpTimes(const std::vector<testlan::Frame>& frames, const std::string& mac) {
  const platform::MacAddress bytes = [&] {
    platform::MacAddress m{};
    for (size_t i = 0; i < 6; ++i) m[i] = static_cast<uint8_t>(std::stoi(mac.substr(i * 3, 2), nullptr, 16));
    return m;
  }();
  std::vector<double> times;
  for (const testlan::Frame& frame : frames)
    if (frame.isUdp && frame.payload == Payload(bytes)) times.push_back(frame.seconds);
  const double first = times.empty() ? 0 : times.front();
  for (double& at : times) at -= first;
  return times;
}

struct Timed {
  Outputs outputs;
  double seconds = 0;
};

Timed TimedCli(const testlan::TestLan& lan, const ScratchDir& scratch, const std::string& args,
               const std::string& wrapper = "") {
  const auto start = std::chrono::steady_clock::now();
  const std::string command = std::string(TOLVANE_CLI) + " " + args;
  Outputs outputs = RunShell(lan, scratch, wrapper.empty() ? command : wrapper + " '" + command + "'");
  return {std::move(outputs), std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

TEST(CliWakeWait, ASleeperIsConfirmedOnceItWakesWithTheDatagramRepeatedEverySecond) {
  TESTLAN_REQUIRE_ROOT();
  const struct {
    const char* name;
    const char* wakeAfterMs;
    const char* missed;
    double wakesAfter;        // seconds after the first datagram
    size_t leastDatagrams;    // sent before it can answer (one due just as it wakes may not be)
    const char* wrapper;      // how the program runs
  } cases[] = {
      {"raw ARP socket", "2000", "0", 2.0, 2, ""},
      {"kernel neighbour resolution", "2000", "0", 2.0, 2, "capsh --drop=cap_net_raw -- -c"},
      {"the first datagram missed: the second wakes it", "500", "1", 1.5, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testlan::TestLan lan(testlan::LanOptions().Hosts(1).Sleepers(1).WakeAfter(c.wakeAfterMs).Missed(c.missed));
    ASSERT_TRUE(lan.ok()) << lan.error();
    const testlan::Host& sleeper = lan.Sleepers().at(0);
    ScratchDir scratch;
    testlan::PeerCapture capture(lan, "udp port 5050");
    ASSERT_TRUE(capture.Start()) << capture.error();
    const Timed run =
        TimedCli(lan, scratch, "wake --wait 10 --json " + sleeper.mac + " --ip " + sleeper.address, c.wrapper);
    const std::vector<double> times = WakeUpTimes(capture.Stop(), sleeper.mac);
    EXPECT_EQ(run.outputs.status, 0) << run.outputs.err;
    EXPECT_LT(run.seconds, 8.0) << "a sanity bound only";
    const std::string object = Lines(run.outputs.out).at(0);
    EXPECT_EQ(JsonMember(object, "result"), "answered") << object;
    EXPECT_EQ(JsonMember(object, "address"), sleeper.address) << object;
    EXPECT_EQ(JsonMember(object, "mac"), testlan::WindowMac(sleeper.mac)) << object;
    const double answeredAfter = std::stod(JsonMember(object, "seconds"));
    EXPECT_GE(answeredAfter, c.wakesAfter) << object;
    std::printf("%s: answered after %.2f s, %zu datagrams, %.2f s in all\n", c.name, answeredAfter, times.size(),
                run.seconds);
    // Every second until the answer, none after it.
    EXPECT_EQ(std::to_string(times.size()), JsonMember(object, "datagrams")) << object;
    EXPECT_GE(times.size(), c.leastDatagrams);
    EXPECT_LE(times.back(), answeredAfter + 0.2);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1.0, 0.3) << "datagram " << i;
    EXPECT_EQ(lan.AwakeSleepers(), std::vector<bool>{true});
  }
}

TEST(CliWakeWait, NoAnswerOrAnotherMacEndsWith4AndCtrlCWith130) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(1).Sleepers(2));
  ASSERT_TRUE(lan.ok()) << lan.error();
  const testlan::Host& awake = lan.Hosts().at(0);
  const testlan::Host& sleeper = lan.Sleepers().at(0);
  const std::string nobody = "00:1A:2B:3C:4D:5E";  // no host of the LAN has it
  ScratchDir scratch;

  // The sleeper's address, woken with a MAC that is not its own: it sleeps on.
  const Timed silent = TimedCli(lan, scratch, "wake --wait 2 " + nobody + " --ip " + sleeper.address);
  EXPECT_EQ(silent.outputs.status, 4) << silent.outputs.err;
  EXPECT_GE(silent.seconds, 2.0);
  EXPECT_NE(silent.outputs.err.find(sleeper.address + " (00-1A-2B-3C-4D-5E) did not answer in 2 s"),
            std::string::npos)
      << silent.outputs.err;
  EXPECT_EQ(lan.AwakeSleepers(), (std::vector<bool>{false, false})) << "no other host disturbed";

  // A host that answers the address with its own MAC, not the one woken.
  const Timed other = TimedCli(lan, scratch, "wake --wait 2 --json " + nobody + " --ip " + awake.address);
  EXPECT_EQ(other.outputs.status, 4) << other.outputs.err;
  EXPECT_NE(other.outputs.err.find(awake.address + " answered with " + testlan::WindowMac(awake.mac) +
                                   ", not with 00-1A-2B-3C-4D-5E"),
            std::string::npos)
      << other.outputs.err;
  EXPECT_EQ(JsonMember(other.outputs.out, "result"), "other-mac") << other.outputs.out;
  EXPECT_EQ(JsonMember(other.outputs.out, "other_mac"), testlan::WindowMac(awake.mac)) << other.outputs.out;

  // Ctrl+C while waiting.
  const std::string err = scratch.File("interrupted.txt");
  subprocess::Child cli;
  ASSERT_TRUE(cli.Start({"ip", "netns", "exec", lan.ScannerNamespace(), TOLVANE_CLI, "wake", "--wait", "30", nobody,
                         "--ip", sleeper.address},
                        {.env = {}, .stdoutPath = err, .stderrPath = err}))
      << cli.error();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const auto interrupted = std::chrono::steady_clock::now();
  EXPECT_EQ(cli.Stop(SIGINT, std::chrono::seconds(5)), 130) << ReadFile(err);
  EXPECT_LT(std::chrono::steady_clock::now() - interrupted, std::chrono::seconds(2));
  EXPECT_EQ(lan.AwakeSleepers(), (std::vector<bool>{false, false}));
}

// A target named over and over is one target: the wait sends its
// datagram once an interval, not once an interval per mention.
TEST(CliWakeWait, ATargetNamedAgainCountsOnce) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(1).Subnet("198.18.0.0/24"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  ScratchDir scratch;
  // An address nobody answers at, so the datagram goes again all the wait.
  const testlan::Host silent{.address = "198.18.0.77", .mac = "02:00:C6:12:00:77"};
  WriteHostFile(scratch.File("hosts.dat"), {silent});
  // Named by its address 200 times, and by its MAC at that address in two spellings.
  std::string args = "wake --wait 2 --interval 100 --json --file " + scratch.File("hosts.dat") + " --ip " +
                     silent.address + " 02-00-c6-12-00-77 " + silent.mac;
  for (int i = 0; i < 200; ++i) args += " " + silent.address;
  testlan::PeerCapture capture(lan, "udp port 5050");
  ASSERT_TRUE(capture.Start()) << capture.error();
  const Timed run = TimedCli(lan, scratch, args);
  const std::vector<double> times = WakeUpTimes(capture.Stop(), silent.mac);
  EXPECT_EQ(run.outputs.status, 4) << run.outputs.err;
  const std::vector<std::string> objects = Lines(run.outputs.out);
  ASSERT_EQ(objects.size(), 1u) << run.outputs.out;
  EXPECT_EQ(JsonMember(objects[0], "result"), "silent") << objects[0];
  EXPECT_EQ(JsonMember(objects[0], "datagrams"), std::to_string(times.size())) << objects[0];
  std::printf("one address named 200 times, 2 s at 100 ms: %zu datagrams\n", times.size());
  // The first, then one every 100 ms before the end: 20, a round more or less.
  EXPECT_GE(times.size(), 19u);
  EXPECT_LE(times.size(), 21u);
}

TEST(CliWakeWait, SeveralHostsAreWaitedForTogether) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(1).Sleepers(3).WakeAfter("3000,1000,2000"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  ScratchDir scratch;
  const std::vector<testlan::Host>& sleepers = lan.Sleepers();
  WriteHostFile(scratch.File("hosts.dat"), sleepers);
  const Timed run = TimedCli(lan, scratch, "wake --wait 10 --json --file " + scratch.File("hosts.dat") + " " +
                                               sleepers[0].address + " " + sleepers[1].address + " " +
                                               sleepers[2].address);
  EXPECT_EQ(run.outputs.status, 0) << run.outputs.err;
  const std::vector<std::string> objects = Lines(run.outputs.out);
  ASSERT_EQ(objects.size(), 3u) << run.outputs.out;
  const double wakesAfter[] = {3.0, 1.0, 2.0};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(JsonMember(objects[i], "target"), sleepers[i].address) << objects[i];
    EXPECT_EQ(JsonMember(objects[i], "result"), "answered") << objects[i];
    EXPECT_GE(std::stod(JsonMember(objects[i], "seconds")), wakesAfter[i]) << objects[i];
  }
  std::printf("three sleepers waking after 3, 1 and 2 s: %.2f s in all\n", run.seconds);
  EXPECT_LT(run.seconds, 6.0) << "the slowest one's time, not the sum of all three";
}

// A sweep that did not reach its end never replaces the host file: the old
// one stays byte for byte, and the program says it was not written.
TEST(CliProbe, ASweepCutShortOrInterruptedLeavesTheHostFileAsItWas) {
  TESTLAN_REQUIRE_ROOT();
  const struct {
    const char* name;
    bool linkDown;  // else Ctrl+C
    int status;
    const char* said;
  } cases[] = {
      {"interrupted", false, 130, "interrupted: "},
      {"the link went down", true, 1, "the link stayed down"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Slow answers over a /20: the sweep takes seconds.
    testlan::TestLan lan(testlan::LanOptions().Hosts(40).Spread().Delay(200).FirstHost(1));
    ASSERT_TRUE(lan.ok()) << lan.error();
    ScratchDir scratch;
    const std::string file = scratch.File("hosts.dat");
    WriteHostFile(file, std::vector<testlan::Host>(lan.Hosts().begin(), lan.Hosts().begin() + 3));
    const std::string before = ReadFile(file);
    const std::string out = scratch.File("out.txt"), err = scratch.File("err.txt");
    subprocess::Child cli;
    ASSERT_EQ(StartAndAwaitFirstRow(cli, lan, {"probe", "--save=" + file}, out, err), "");
    int status = -1;
    if (c.linkDown) {
      // The relay's end: lan0 loses its carrier.
      const testlan::CommandResult down = lan.ExecInLan({"ip", "link", "set", "relay0", "down"});
      ASSERT_EQ(down.status, 0) << down.output;
      status = cli.Wait(std::chrono::seconds(30)).value_or(-1);
    } else {
      status = cli.Stop(SIGINT, std::chrono::seconds(5));
    }
    EXPECT_EQ(status, c.status) << ReadFile(err);
    const std::string said = ReadFile(err);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find("the host file " + file + " was not written"), std::string::npos) << said;
    EXPECT_EQ(ReadFile(file), before) << "the old list, byte for byte";
  }
}

}  // namespace
