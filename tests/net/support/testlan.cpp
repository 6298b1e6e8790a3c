// Test LAN support for the network tests; see testlan.h. LANs are named
// "tl<pid>-<n>-<test>", so concurrent runs never collide and the namespaces a
// crashed run left behind are recognised by their dead pid and removed.

#include "support/testlan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>
#include <thread>

#ifndef TOLVANE_TESTLAN
#error "TOLVANE_TESTLAN must name scripts/testlan"
#endif
#ifndef TOLVANE_TESTLAN_RELAY
#error "TOLVANE_TESTLAN_RELAY must name the built testlan_relay"
#endif
#ifndef TOLVANE_TESTLAN_SLEEPER
#error "TOLVANE_TESTLAN_SLEEPER must name the built testlan_sleeper"
#endif
#ifndef TOLVANE_TESTLAN_LIAR
#error "TOLVANE_TESTLAN_LIAR must name the built testlan_liar"
#endif

namespace testlan {
namespace {

std::atomic<int> g_lanCounter{0};

std::string CurrentTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "lan";
  std::string clean;
  // Anything but a letter or digit becomes "_", so the name stays within what kOurs in
  // RemoveStaleLans matches and "-" remains a separator: "Wake.Broadcast/0" turns into
  // "Wake_Broadcast_0". A name that kOurs missed would never be removed after a crash.
  for (char c : name) clean += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return clean.substr(0, 40);
}

// Removes LANs of earlier runs whose process is gone (a crash skips destructors).
void RemoveStaleLans() {
  // Group 1 is the LAN's name and group 2 its pid: "tl812-0-Wake_Broadcast-scan" gives
  // "tl812-0-Wake_Broadcast" and "812". A LAN with both its namespaces present matches twice and
  // is taken down twice; the result of "down" is ignored.
  static const std::regex kOurs(R"(^(tl(\d+)-\d+-[A-Za-z0-9_]*)-(scan|lan)$)");
  DIR* dir = opendir("/run/netns");
  if (!dir) return;
  // Names are collected first and taken down after closedir, so the directory does not change
  // while readdir walks it.
  std::vector<std::string> stale;
  while (dirent* e = readdir(dir)) {
    std::cmatch m;
    if (!std::regex_match(e->d_name, m, kOurs)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(m[2].str()));
    // Signal 0 sends nothing and only tests whether the pid exists. Only ESRCH counts as gone:
    // EPERM means a live process of another user, whose LAN must stay. This process's own earlier
    // LANs stay too, as its pid is alive.
    if (kill(pid, 0) != 0 && errno == ESRCH) stale.push_back(m[1].str());
  }
  closedir(dir);
  for (const auto& name : stale) RunCommand({TOLVANE_TESTLAN, "down", name});
}

}  // namespace

bool IsRoot() { return geteuid() == 0; }

// Brings the LAN up through the script, then reads its hosts, sleepers and scanner address back
// instead of computing them here. m_ok is set last, so after any early return ok() is false and
// error() holds the reason; the constructor itself reports no failure to the caller.
TestLan::TestLan(const LanOptions& options) {
  RemoveStaleLans();
  m_name = "tl" + std::to_string(getpid()) + "-" + std::to_string(g_lanCounter++) + "-" +
           CurrentTestName();
  std::vector<std::string> argv = {TOLVANE_TESTLAN, "up", m_name, "--hosts",
                                   std::to_string(options.hosts)};
  if (!options.subnet.empty()) argv.insert(argv.end(), {"--subnet", options.subnet});
  if (options.spread) argv.push_back("--spread");
  if (options.lossPercent > 0) argv.insert(argv.end(), {"--loss", std::to_string(options.lossPercent)});
  if (options.delayMs > 0) {
    argv.insert(argv.end(), {"--delay", std::to_string(options.delayMs), "--relay", TOLVANE_TESTLAN_RELAY});
  }
  if (options.firstHost != 1) argv.insert(argv.end(), {"--first-host", std::to_string(options.firstHost)});
  if (!options.defaultRoute) argv.push_back("--no-default-route");
  if (!options.scannerAddr.empty()) argv.insert(argv.end(), {"--scanner-addr", options.scannerAddr});
  if (options.sleepers > 0)
    argv.insert(argv.end(), {"--sleepers", std::to_string(options.sleepers), "--wake-after", options.wakeAfterMs,
                             "--miss", options.missed, "--sleeper", TOLVANE_TESTLAN_SLEEPER});
  if (!options.liar.empty())
    argv.insert(argv.end(), {"--liar", options.liar, "--liar-program", TOLVANE_TESTLAN_LIAR});
  CommandResult up = RunCommand(argv);
  if (up.status != 0) {
    m_error = "testlan up failed: " + up.output;
    return;
  }

  CommandResult hosts = RunCommand({TOLVANE_TESTLAN, "hosts", m_name});
  std::istringstream lines(hosts.output);
  Host h;
  while (lines >> h.address >> h.mac) m_hosts.push_back(h);
  CommandResult sleepers = RunCommand({TOLVANE_TESTLAN, "sleepers", m_name});
  std::istringstream sleeperLines(sleepers.output);
  // The state word has to be read to reach the next line's address, but it is not kept: it changes
  // over time, and AwakeSleepers asks for it afresh.
  for (std::string state; sleeperLines >> h.address >> h.mac >> state;) m_sleepers.push_back(h);

  CommandResult addr = ExecInScanner({"ip", "-4", "-o", "addr", "show", "dev", "lan0"});
  std::smatch m;
  static const std::regex kInet(R"(inet (\d+\.\d+\.\d+\.\d+)/)");
  if (hosts.status != 0 || sleepers.status != 0 || addr.status != 0 || !std::regex_search(addr.output, m, kInet)) {
    m_error = "testlan: cannot read the LAN back: " + hosts.output + addr.output;
    return;
  }
  m_scannerAddress = m[1].str();
  m_ok = true;
}

// Runs "down" even when ok() is false, since a failed "up" or a failed read-back may have left
// namespaces behind.
TestLan::~TestLan() { RunCommand({TOLVANE_TESTLAN, "down", m_name}); }

std::vector<bool> TestLan::AwakeSleepers() const {
  std::vector<bool> awake;
  std::istringstream lines(RunCommand({TOLVANE_TESTLAN, "sleepers", m_name}).output);
  std::string address, mac, state;
  while (lines >> address >> mac >> state) awake.push_back(state == "awake");
  return awake;
}

CommandResult TestLan::ExecInLan(const std::vector<std::string>& argv) const {
  std::vector<std::string> full = {TOLVANE_TESTLAN, "lan-exec", m_name};
  full.insert(full.end(), argv.begin(), argv.end());
  return RunCommand(full);
}

// The arguments are passed on one by one with no shell here, so spaces and quotes in them need no
// escaping; RunInScanner adds bash for callers that want shell syntax.
CommandResult TestLan::ExecInScanner(const std::vector<std::string>& argv) const {
  std::vector<std::string> full = {TOLVANE_TESTLAN, "exec", m_name};
  full.insert(full.end(), argv.begin(), argv.end());
  return RunCommand(full);
}

CommandResult TestLan::RunInLan(const std::string& shellCommand) const {
  return ExecInLan({"bash", "-c", shellCommand});
}

CommandResult TestLan::RunInScanner(const std::string& shellCommand) const {
  return ExecInScanner({"bash", "-c", shellCommand});
}

ScannerNetns::ScannerNetns(const TestLan& lan) : ScannerNetns(lan.ScannerNamespace()) {}

ScannerNetns::ScannerNetns(const std::string& namespaceName) {
  // A network namespace belongs to a thread, so the one to return to is read from thread-self;
  // /proc/self would give the main thread's. This descriptor stays open until the destructor,
  // while the target's can be closed as soon as setns has joined it.
  m_original = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  const std::string path = "/run/netns/" + namespaceName;
  const int target = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string error;
  if (m_original < 0 || target < 0) {
    error = "open " + path + ": " + std::strerror(errno);
  } else if (setns(target, CLONE_NEWNET) != 0) {
    error = "setns " + path + ": " + std::strerror(errno);
  }
  if (target >= 0) close(target);
  // Whatever the caller does next would leave from the machine's own
  // network: the process ends here, before any packet.
  if (!error.empty()) {
    std::fprintf(stderr, "testlan: cannot enter the test namespace (%s); stopping before anything is sent\n",
                 error.c_str());
    std::abort();
  }
}

// Must run on the thread that made the object, because setns moves only its caller. Nested guards
// have to go in reverse order, or the thread ends up in the wrong namespace.
ScannerNetns::~ScannerNetns() {
  // A thread left in a test namespace would send from it in later tests.
  if (setns(m_original, CLONE_NEWNET) != 0) std::abort();
  close(m_original);
}

// Walks a 24-byte file header, then records of a 16-byte header and the frame's bytes. Frames are
// appended to whatever the vector already holds, and the failures are all found before the first
// one is added. A file that cannot be opened reads as empty and is reported as too short.
bool ReadPcap(const std::string& path, std::vector<Frame>& frames, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 24) {
    error = "pcap file " + path + " is too short";
    return false;
  }
  // The bytes are assembled as little-endian whatever the host's order, so swap means the file was
  // written big-endian. The top byte is cast before its shift because 0xA1 << 24 does not fit an
  // int.
  const uint32_t magic = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  bool swap;
  // The second magic of each pair counts fractions in nanoseconds, not microseconds.
  const bool nanoseconds = magic == 0xa1b23c4d || magic == 0x4d3cb2a1;
  if (magic == 0xa1b2c3d4 || magic == 0xa1b23c4d) {
    swap = false;
  } else if (magic == 0xd4c3b2a1 || magic == 0x4d3cb2a1) {
    swap = true;
  } else {
    error = "not a pcap file: " + path;
    return false;
  }
  // Does no bounds check of its own: the size test above covers the file header, and the loop
  // condition covers each record header.
  auto u32 = [&](size_t at) {
    uint32_t v = data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                 static_cast<uint32_t>(data[at + 3]) << 24;
    return swap ? __builtin_bswap32(v) : v;
  };
  if (u32(20) != 1) {
    error = "pcap link type is not Ethernet";
    return false;
  }
  auto be16 = [](const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); };
  auto dotted = [](const uint8_t* p) {
    return std::to_string(p[0]) + "." + std::to_string(p[1]) + "." + std::to_string(p[2]) + "." +
           std::to_string(p[3]);
  };
  size_t at = 24;
  while (at + 16 <= data.size()) {
    const uint32_t caplen = u32(at + 8);
    // The second field is a fraction of a second in the file's unit: 500000 in a microsecond file
    // adds 0.5.
    const double seconds = u32(at) + u32(at + 4) / (nanoseconds ? 1e9 : 1e6);
    at += 16;
    if (at + caplen > data.size()) break;  // a record cut off by the stop
    Frame f;
    f.seconds = seconds;
    f.bytes.assign(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + caplen));
    at += caplen;
    const uint8_t* b = f.bytes.data();
    // Offsets count from the 14-byte Ethernet header: type at 12, IP version in the top half of
    // byte 14, protocol at IP byte 9, where 17 is UDP. Other frames, ARP among them, are still
    // returned, with isUdp false.
    if (caplen >= 14 + 20 && be16(b + 12) == 0x0800 && (b[14] >> 4) == 4 && b[14 + 9] == 17) {
      // The header length counts 32-bit words, so 5 means 20 bytes and options make it longer. The
      // UDP header is found from this, not from a fixed 20.
      const size_t ihl = (b[14] & 0x0f) * 4u;
      const size_t ipLen = be16(b + 16);
      if (caplen >= 14 + ihl + 8 && caplen >= 14 + ipLen && ipLen >= ihl + 8) {
        const uint8_t* udp = b + 14 + ihl;
        f.isUdp = true;
        f.srcAddress = dotted(b + 26);
        f.dstAddress = dotted(b + 30);
        f.srcPort = be16(udp);
        f.dstPort = be16(udp + 2);
        // Lengths come from the headers, not from caplen, because short Ethernet frames are
        // padded. A 60-byte frame with ipLen 30 and ihl 20 leaves 10 bytes of UDP, thus a 2-byte
        // payload, and the 16 bytes of padding stay out.
        const size_t udpLen = std::min<size_t>(be16(udp + 4), ipLen - ihl);
        if (udpLen >= 8) f.payload.assign(udp + 8, udp + udpLen);
      }
    }
    frames.push_back(std::move(f));
  }
  return true;
}

PeerCapture::PeerCapture(const TestLan& lan, std::string filter, std::string interface)
    : m_namespace(lan.Name()), m_filter(std::move(filter)), m_interface(std::move(interface)) {}

PeerCapture::~PeerCapture() {
  // tcpdump is killed before its directory is removed, so it is not still writing there. The
  // error_code form of remove_all reports failure without throwing out of a destructor.
  m_tcpdump.Stop(SIGKILL, std::chrono::milliseconds(0));
  if (!m_dir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
}

bool PeerCapture::Start() {
  char templ[] = "/tmp/tolvane-capture-XXXXXX";
  if (!mkdtemp(templ)) {
    m_error = std::string("mkdtemp: ") + std::strerror(errno);
    return false;
  }
  m_dir = templ;
  const std::string pcap = m_dir + "/frames.pcap", log = m_dir + "/tcpdump.log";
  subprocess::StartOptions output;
  output.stdoutPath = output.stderrPath = log;
  // A roomy buffer: in immediate mode, a burst of requests on a loaded machine
  // overran the default one and the capture missed frames the LAN carried.
  if (!m_tcpdump.Start({TOLVANE_TESTLAN, "lan-exec", m_namespace, "tcpdump", "-i", m_interface, "-n", "-U",
                        "--immediate-mode", "-B", "8192", "-s", "0", "-w", pcap, m_filter},
                       output)) {
    m_error = m_tcpdump.error();
    return false;
  }
  // Frames sent before tcpdump listens would be missed, so its log is polled every 20 ms for the
  // line it prints when ready. An early exit ends the wait at once with the log text as the
  // reason.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("listening on") != std::string::npos) return true;
    if (m_tcpdump.Poll()) {
      m_error = "tcpdump ended: " + text;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  m_error = "tcpdump did not start listening";
  return false;
}

bool PeerCapture::WaitForFirstFrame(std::chrono::milliseconds limit) const {
  // tcpdump -U writes each frame as it comes, after the 24-byte file header.
  const std::string pcap = m_dir + "/frames.pcap";
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The size is checked at least once, even with a limit of zero. An error has to be ruled out
  // before the comparison: file_size returns the largest possible value on failure, so a file not
  // yet created would pass as holding a frame.
  do {
    std::error_code ignored;
    const auto size = std::filesystem::file_size(pcap, ignored);
    if (!ignored && size > 24) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// An empty result can mean a quiet link, a capture that was not running or an unreadable file;
// only the last sets error() here. SIGINT lets tcpdump flush and close the file, which is read
// only after that.
std::vector<Frame> PeerCapture::Stop() {
  std::vector<Frame> frames;
  if (!m_tcpdump.running()) return frames;
  // Stopped right after a short exchange, tcpdump can lose its last frames.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  m_tcpdump.Stop(SIGINT, std::chrono::seconds(2));
  if (!ReadPcap(m_dir + "/frames.pcap", frames, m_error)) frames.clear();
  return frames;
}

}  // namespace testlan
