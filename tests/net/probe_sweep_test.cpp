// The sweep loop on real test LANs: every responder and the scanning host
// listed with the right MAC, highest address at the top; every responder
// still found at 10 % loss and when answers take a second; the kernel's
// neighbour resolution finding the same without CAP_NET_RAW; the requests as
// a peer sees them, and none behind a gateway; and a stop request ending a
// long sweep at once.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/probe_state.h"
#include "app/probe_thread.h"
#include "discovery/probe_range.h"
#include "platform/arp.h"
#include "platform/linux/arp_linux.h"
#include "platform/posix/owned_fd.h"
#include "tests/common/fake_system.h"
#include "support/expected_rows.h"
#include "support/testlan.h"

using namespace app;
using namespace discovery;
using testlan::ExpectedRows;
using testlan::MacOfAddress;
using testlan::WindowMac;

namespace {

using Rows = std::vector<std::string>;  // "address MAC", top row first

class Recorder final : public HostRowSink {
 public:
  void InsertHostRow(int row, const std::string& address, const std::string& mac) override {
    std::lock_guard lock(m_mutex);
    m_rows.insert(m_rows.begin() + row, address + " " + mac);
    m_idleAtRow = m_idleAtRow && g_nProbeIdle.load() == 1;
  }
  void ShowProbeDone(bool cutShort) override {
    std::lock_guard lock(m_mutex);
    ++m_done;
    m_cutShort = m_cutShort || cutShort;
    m_idleAtDone = g_nProbeIdle.load() == 1;
  }
  Rows rows() {
    std::lock_guard lock(m_mutex);
    return m_rows;
  }
  int done() {
    std::lock_guard lock(m_mutex);
    return m_done;
  }
  bool idleAtDone() {
    std::lock_guard lock(m_mutex);
    return m_idleAtDone;
  }
  bool cutShort() {
    std::lock_guard lock(m_mutex);
    return m_cutShort;
  }

 private:
  std::mutex m_mutex;
  Rows m_rows;
  int m_done = 0;
  bool m_idleAtRow = true;
  bool m_idleAtDone = false;
  bool m_cutShort = false;
};

// Keeps or removes CAP_NET_RAW in the calling thread's effective set.
bool SetNetRawEffective(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  if (on)
    data[0].effective |= 1u << CAP_NET_RAW;
  else
    data[0].effective &= ~(1u << CAP_NET_RAW);
  return syscall(SYS_capset, &header, data) == 0;
}

// Opens a raw ARP socket of the test's own in the namespace the thread is in.
platform::posix::OwnedFd OpenRawSocket(platform::Status& status) {
  int fd = -1;
  status = platform::linux_arp::OpenRawArpSocket(fd);
  return platform::posix::OwnedFd(fd);
}

// A sweep's I/O: the raw engine over `socket` when it is open, the kernel's
// neighbour resolution otherwise.
ArpIoFactory EngineOver(const platform::posix::OwnedFd& socket) {
  const int fd = socket.get();
  return [fd]() -> std::unique_ptr<platform::ArpIo> {
    if (fd >= 0) return platform::linux_arp::CreateRawIo(fd);
    return platform::CreateArpIo(platform::ArpEngine::kKernelNeighbour);
  };
}

class SweepTest : public ::testing::Test {
 protected:
  void TearDown() override { g_nProbeIdle.store(1); }

  // Runs the sweep loop in the LAN's scanner namespace on the scanner's /prefix.
  void Sweep(const testlan::TestLan& lan, const char* mask, bool raw, Recorder& recorder) {
    testlan::ScannerNetns inside(lan);
    platform::Status opened;
    // Without the raw engine, as a user without the privilege.
    if (!raw) {
      ASSERT_TRUE(SetNetRawEffective(false));
    }
    const platform::posix::OwnedFd socket = OpenRawSocket(opened);
    if (!raw) {
      ASSERT_TRUE(SetNetRawEffective(true));
    }
    ASSERT_EQ(opened.ok(), raw) << "without CAP_NET_RAW the raw socket is refused: " << opened.ToString();
    g_dwProbeAddress.store(ParseInetAddr(lan.ScannerAddress()));
    g_dwProbeMask.store(ParseInetAddr(mask));
    g_nProbeIdle.store(0);
    std::stop_source never;
    testing_support::FakeSystem system;
    system.makeArpIo = EngineOver(socket);
    EXPECT_EQ(ProbeThreadProc(system, recorder, never.get_token()), 1u);
    EXPECT_EQ(recorder.done(), 1);
    EXPECT_TRUE(recorder.idleAtDone()) << "the flag goes back to 1 before the message";
  }
};

// Every responder and the scanner, highest address first, with either
// engine: on a quick LAN, at 10 % loss (twice, as loss is chance), without
// CAP_NET_RAW (the kernel resolves), and when answers take a second (500 ms
// each way). The simulated LAN of tests/linux/arp_engines_test holds the
// loss cases that chance here would rarely meet.
TEST_F(SweepTest, ListsEveryResponderAndTheScannerHighestFirst) {
  TESTLAN_REQUIRE_ROOT();
  enum Engines { kRaw = 1, kKernel = 2, kBoth = 3 };
  const struct {
    const char* name;
    testlan::LanOptions options;
    int engines;
    int runs;
  } cases[] = {
      {"quick LAN", testlan::LanOptions().Hosts(20), kRaw, 1},
      {"10 % loss each way", testlan::LanOptions().Hosts(20).Loss(10), kRaw, 2},
      {"quick LAN", testlan::LanOptions().Hosts(5), kKernel, 1},
      {"answers after a second", testlan::LanOptions().Hosts(5).FirstHost(10).Delay(500), kBoth, 1},
  };
  for (const auto& c : cases) {
    testlan::TestLan lan(c.options);
    ASSERT_TRUE(lan.ok()) << lan.error();
    for (bool raw : {true, false}) {
      if ((c.engines & (raw ? kRaw : kKernel)) == 0) continue;
      for (int run = 0; run < c.runs; ++run) {
        SCOPED_TRACE(std::string(c.name) + (raw ? ", raw socket" : ", kernel neighbour") + ", run " +
                     std::to_string(run));
        Recorder recorder;
        Sweep(lan, "255.255.255.0", raw, recorder);
        EXPECT_EQ(recorder.rows(), ExpectedRows(lan));
      }
    }
  }
}

TEST_F(SweepTest, RequestsGoOutInOrderFromTheRoutedInterface) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(2).Subnet("198.18.0.0/26"));
  ASSERT_TRUE(lan.ok()) << lan.error();
  testlan::PeerCapture capture(lan, "arp[6:2] == 1");
  ASSERT_TRUE(capture.Start()) << capture.error();
  Recorder recorder;
  Sweep(lan, "255.255.255.192", true, recorder);
  std::vector<testlan::Frame> frames = capture.Stop();

  const uint32_t scanner = NetToHost(ParseInetAddr(lan.ScannerAddress()));
  std::vector<uint32_t> firstAsked;
  std::set<uint32_t> asked;
  for (const auto& frame : frames) {
    ASSERT_GE(frame.bytes.size(), 42u);
    const uint8_t* arp = frame.bytes.data() + 14;
    auto word = [](const uint8_t* p) {
      return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    };
    EXPECT_EQ(word(arp + 14), scanner) << "sender address is the routed interface's";
    char sha[18];
    std::snprintf(sha, sizeof sha, "%02X-%02X-%02X-%02X-%02X-%02X", arp[8], arp[9], arp[10],
                  arp[11], arp[12], arp[13]);
    EXPECT_EQ(sha, MacOfAddress(lan.ScannerAddress()));
    uint32_t target = word(arp + 24);
    if (asked.insert(target).second) firstAsked.push_back(target);
  }
  // Every host address but our own, first asked in ascending order, none outside.
  std::vector<uint32_t> expected;
  for (uint32_t a = (scanner & ~63u) + 1; a < (scanner & ~63u) + 63; ++a)
    if (a != scanner) expected.push_back(a);
  EXPECT_EQ(firstAsked, expected);
}

// The adapter's mask covers a /23, but only its lower /24 is on the link; the
// upper half is reached through the default gateway. Nothing may be asked
// there: no ARP request, and no datagram through the router.
TEST_F(SweepTest, NothingIsAskedBehindAGateway) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(3).FirstHost(10));
  ASSERT_TRUE(lan.ok()) << lan.error();
  const std::string scanner = lan.ScannerAddress();
  testlan::CommandResult moved = lan.RunInScanner(
      "ip addr del " + scanner + "/24 dev lan0 && ip addr add " + scanner +
      "/23 dev lan0 noprefixroute && ip route add 198.18.0.0/24 dev lan0 src " + scanner +
      " && ip route add default via " + lan.Hosts().front().address);
  ASSERT_EQ(moved.status, 0) << moved.output;
  for (bool raw : {true, false}) {
    SCOPED_TRACE(raw ? "raw socket" : "kernel neighbour");
    testlan::PeerCapture capture(lan, "(arp and arp[24:4] >= 0xC6120100) or dst net 198.18.1.0/24");
    ASSERT_TRUE(capture.Start()) << capture.error();
    Recorder recorder;
    Sweep(lan, "255.255.254.0", raw, recorder);
    EXPECT_TRUE(capture.Stop().empty()) << "frames for the far half of the /23";
    EXPECT_EQ(recorder.rows(), ExpectedRows(lan));
  }
}

TEST_F(SweepTest, StopEndsALongSweepWithoutTheMessage) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(20).Spread());
  ASSERT_TRUE(lan.ok()) << lan.error();
  testlan::ScannerNetns inside(lan);
  platform::Status opened;
  const platform::posix::OwnedFd socket = OpenRawSocket(opened);
  ASSERT_TRUE(opened.ok()) << opened.ToString();
  g_dwProbeAddress.store(ParseInetAddr(lan.ScannerAddress()));
  g_dwProbeMask.store(ParseInetAddr("255.255.240.0"));
  g_nProbeIdle.store(0);

  Recorder recorder;
  testing_support::FakeSystem system;
  system.makeArpIo = EngineOver(socket);
  std::jthread sweep([&](std::stop_token stop) { ProbeThreadProc(system, recorder, stop); });
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  size_t rowsAtStop = recorder.rows().size();
  auto asked = std::chrono::steady_clock::now();
  sweep.request_stop();
  sweep.join();
  auto took = std::chrono::steady_clock::now() - asked;
  // A hang, not a speed goal: the bound is far above the 50 ms the loop needs.
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_LE(recorder.rows().size(), rowsAtStop + 1) << "no rows after the stop";
  EXPECT_EQ(recorder.done(), 0);
  EXPECT_EQ(g_nProbeIdle.load(), 1);
}

// The scanning link goes down while the sweep runs. A short flap loses no
// host; a link that stays down ends the sweep as cut short, never as a
// clean completion.
TEST_F(SweepTest, ALinkFlapLosesNoHostAndALinkThatStaysDownIsReported) {
  TESTLAN_REQUIRE_ROOT();
  static const struct {
    const char* name;
    const char* flap;  // run in the scanner's namespace as the sweep starts
    bool cutShort;
  } cases[] = {
      {"down for 0.4 s from 0.3 s", "sleep 0.3; ip link set lan0 down; sleep 0.4; ip link set lan0 up", false},
      {"down for good from 0.3 s", "sleep 0.3; ip link set lan0 down", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testlan::TestLan lan(testlan::LanOptions().Hosts(20).Spread());
    ASSERT_TRUE(lan.ok()) << lan.error();
    Recorder recorder;
    std::thread flap([&] { lan.RunInScanner(c.flap); });
    Sweep(lan, "255.255.240.0", true, recorder);
    flap.join();
    EXPECT_EQ(recorder.cutShort(), c.cutShort);
    if (!c.cutShort) {
      EXPECT_EQ(recorder.rows(), ExpectedRows(lan));
    }
  }
}

}  // namespace

// Without CAP_NET_RAW the kernel resolves, and its table remembers: a host
// that left while its entry was still there must not be listed, and the
// hosts still there must be confirmed again, not taken from the table.
TEST_F(SweepTest, WithoutCapNetRawOnlyAConfirmationAfterTheSweepsRequestCounts) {
  TESTLAN_REQUIRE_ROOT();
  for (const char* state : {"reachable", "stale"}) {
    SCOPED_TRACE(std::string("every host's entry ") + state + " before the sweep");
    testlan::TestLan lan(testlan::LanOptions().Hosts(3));
    ASSERT_TRUE(lan.ok()) << lan.error();
    // The kernel's own timings, shortened so that a confirmation ages out
    // within the test: trusted for 0.5-1.5 s, probed 1 s after use.
    std::string setup =
        "sysctl -qw net.ipv4.neigh.lan0.base_reachable_time_ms=1000 net.ipv4.neigh.lan0.delay_first_probe_time=1";
    for (const auto& host : lan.Hosts())
      setup += " && ip neigh replace " + host.address + " lladdr " + host.mac + " dev lan0 nud " + state;
    auto set = lan.RunInScanner(setup);
    ASSERT_EQ(set.status, 0) << set.output;
    const testlan::Host gone = lan.Hosts()[1];
    auto left = lan.RunInLan("ip link del h2");
    ASSERT_EQ(left.status, 0) << left.output;

    Recorder recorder;
    Sweep(lan, "255.255.255.0", false, recorder);
    Rows expected = ExpectedRows(lan);
    std::erase(expected, gone.address + " " + WindowMac(gone.mac));
    EXPECT_EQ(recorder.rows(), expected);
  }
}
