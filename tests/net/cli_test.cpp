// tolvane-cli on real links in test LANs: its datagrams captured at a
// peer, its sweep against the window's, and how it ends (Ctrl+C, a closed
// pipe, no capability). The program runs as a whole process in the
// scanner's namespace, as a user would run it.

#include <chrono>
#include <csignal>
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

#include "discovery/probe_range.h"
#include "discovery/probe_state.h"
#include "discovery/probe_thread.h"
#include "hostlist/host_record.h"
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
class RowRecorder final : public discovery::HostRowSink {
 public:
  void InsertHostRow(int, const std::string& address, const std::string& mac) override { rows.emplace(address, mac); }
  void ShowProbeDone(bool) override {}
  Rows rows;
};

Rows WindowSweep(const testlan::TestLan& lan) {
  testlan::ScannerNetns inside(lan);
  discovery::g_dwProbeAddress.store(discovery::ParseInetAddr(lan.ScannerAddress()));
  discovery::g_dwProbeMask.store(discovery::ParseInetAddr("255.255.255.0"));
  discovery::g_nProbeIdle.store(0);
  RowRecorder recorder;
  std::stop_source never;
  discovery::ProbeThreadProc(recorder, never.get_token());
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

  const Outputs text = RunCli(lan, scratch, "probe");
  EXPECT_EQ(text.status, 0) << text.err;
  Rows listed;
  for (const std::string& line : Lines(text.out)) {
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    listed.emplace(line.substr(0, tab), line.substr(tab + 1));
  }
  EXPECT_EQ(listed, window);
  EXPECT_NE(text.err.find("21 hosts found, 254 addresses asked"), std::string::npos) << text.err;

  const Outputs json = RunCli(lan, scratch, "probe --json 198.18.0.0/24");
  EXPECT_EQ(json.status, 0) << json.err;
  const std::regex object(R"re(\{"address":"(198\.18\.0\.\d+)","mac":"([0-9A-F]{2}(-[0-9A-F]{2}){5})"\})re");
  Rows fromJson;
  for (const std::string& line : Lines(json.out)) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, object)) << line;
    fromJson.emplace(match[1], match[2]);
  }
  EXPECT_EQ(fromJson, window);

  const Outputs csv = RunCli(lan, scratch, "probe --csv -I lan0 198.18.0.0/28");
  EXPECT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> lines = Lines(csv.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "address,mac");
  EXPECT_EQ(lines.size(), 1u + 14) << "a /28 holds 14 of the responders 1-20";
}

TEST(CliProbe, InterruptEndsWith130AndKeepsWhatWasPrinted) {
  TESTLAN_REQUIRE_ROOT();
  // Slow answers over a /20: the sweep takes seconds.
  testlan::TestLan lan(testlan::LanOptions().Hosts(40).Spread().Delay(200).FirstHost(1));
  ASSERT_TRUE(lan.ok()) << lan.error();
  ScratchDir scratch;
  const std::string out = scratch.File("out.txt"), err = scratch.File("err.txt");
  subprocess::Child cli;
  ASSERT_TRUE(cli.Start({"ip", "netns", "exec", lan.ScannerNamespace(), TOLVANE_CLI, "probe"},
                        {.env = {}, .stdoutPath = out, .stderrPath = err}))
      << cli.error();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ReadFile(out).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(ReadFile(out).empty()) << "no host printed in 20 s: " << ReadFile(err);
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
  const std::string quiet = discovery::AddressText(scanner & ~3u) + "/30";
  const testlan::CommandResult alone =
      lan.RunInScanner("set -o pipefail; " + std::string(TOLVANE_CLI) + " probe " + quiet + " | head -1; echo \"status $?\"");
  EXPECT_EQ(alone.output, lan.ScannerAddress() + "\t" + alone.output.substr(alone.output.find('\t') + 1, 17) +
                              "\nstatus 0\n");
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

}  // namespace
