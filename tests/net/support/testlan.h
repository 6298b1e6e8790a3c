#pragma once
// Test LANs for the network tests: a RAII wrapper around scripts/testlan, a
// guard that moves the calling thread into the scanning host's namespace,
// and a packet capture at a peer in the responders' namespace.
//
//   TEST(Wake, Broadcast) {
//     TESTLAN_REQUIRE_ROOT();
//     testlan::TestLan lan(testlan::LanOptions().Hosts(2));
//     ASSERT_TRUE(lan.ok()) << lan.error();
//     testlan::PeerCapture cap(lan, "udp port 5050");
//     ASSERT_TRUE(cap.Start()) << cap.error();
//     { testlan::ScannerNetns in(lan); ... send ... }
//     auto frames = cap.Stop();
//   }

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/subprocess.h"

namespace testlan {

// Network tests make namespaces and therefore need root; elsewhere they skip.
bool IsRoot();
#define TESTLAN_REQUIRE_ROOT()                                                 \
  do {                                                                         \
    if (!::testlan::IsRoot()) GTEST_SKIP() << "needs root to create network namespaces"; \
  } while (0)

// Chained setters, since designated initializers with defaulted string
// members trip g++ 12's missing-initializer warning:
//   TestLan lan(LanOptions().Hosts(20).FirstHost(10).Loss(10).Delay(300));
struct LanOptions {
  int hosts = 3;
  std::string subnet;       // CIDR inside 198.18.0.0/15; empty: the script's default
  bool spread = false;      // spread the hosts over the subnet (default /20)
  int lossPercent = 0;      // ARP loss each way on the responders' side
  int delayMs = 0;          // every frame held this long each way (a relay); 0: none
  int firstHost = 1;        // host offset of the first responder
  bool defaultRoute = true;
  std::string scannerAddr;  // empty: the middle of the subnet
  int sleepers = 0;         // sleeping hosts after the responders
  std::string wakeAfterMs = "0";  // each sleeper's time from wake-up to answering: one, or a comma list
  std::string missed = "0";       // wake-ups each sleeper ignores first: one, or a comma list
  std::string liar;         // an address a lying host claims every 500 ms; empty: none

  LanOptions& Hosts(int n) { hosts = n; return *this; }
  LanOptions& Subnet(std::string cidr) { subnet = std::move(cidr); return *this; }
  LanOptions& Spread() { spread = true; return *this; }
  LanOptions& Loss(int percent) { lossPercent = percent; return *this; }
  LanOptions& Delay(int ms) { delayMs = ms; return *this; }
  LanOptions& FirstHost(int offset) { firstHost = offset; return *this; }
  LanOptions& NoDefaultRoute() { defaultRoute = false; return *this; }
  LanOptions& ScannerAddr(std::string a) { scannerAddr = std::move(a); return *this; }
  LanOptions& Sleepers(int n) { sleepers = n; return *this; }
  LanOptions& WakeAfter(std::string ms) { wakeAfterMs = std::move(ms); return *this; }
  LanOptions& Missed(std::string counts) { missed = std::move(counts); return *this; }
  LanOptions& Liar(std::string address) { liar = std::move(address); return *this; }
};

struct Host {
  std::string address;  // "198.18.0.1"
  std::string mac;      // "02:00:C6:12:00:01"
};

// Runs argv[0] with its arguments, stdout and stderr captured together.
using CommandResult = subprocess::Result;
inline CommandResult RunCommand(const std::vector<std::string>& argv) { return subprocess::Run(argv); }

class TestLan {
 public:
  // Creates the LAN, named after the running test and this process.
  explicit TestLan(const LanOptions& options = {});
  ~TestLan();
  TestLan(const TestLan&) = delete;
  TestLan& operator=(const TestLan&) = delete;

  bool ok() const { return m_ok; }
  const std::string& error() const { return m_error; }
  const std::string& Name() const { return m_name; }
  std::string ScannerNamespace() const { return m_name + "-scan"; }
  std::string LanNamespace() const { return m_name + "-lan"; }
  const std::string& ScannerAddress() const { return m_scannerAddress; }
  // The responders, ascending by address.
  const std::vector<Host>& Hosts() const { return m_hosts; }
  // The sleeping hosts, ascending by address.
  const std::vector<Host>& Sleepers() const { return m_sleepers; }
  // Whether each sleeper is awake now (answers ARP), in Sleepers() order.
  std::vector<bool> AwakeSleepers() const;

  // Runs argv in the responders' / the scanner's namespace.
  CommandResult ExecInLan(const std::vector<std::string>& argv) const;
  CommandResult ExecInScanner(const std::vector<std::string>& argv) const;
  // Runs `shellCommand` through bash -c there, for a pipeline or a loop.
  CommandResult RunInLan(const std::string& shellCommand) const;
  CommandResult RunInScanner(const std::string& shellCommand) const;

 private:
  std::string m_name;
  bool m_ok = false;
  std::string m_error;
  std::string m_scannerAddress;
  std::vector<Host> m_hosts;
  std::vector<Host> m_sleepers;
};

// Moves the calling thread into a namespace (the LAN's scanner by default)
// and back on destruction. Threads started meanwhile inherit the namespace.
// Failing to enter aborts the process: no caller can go on to send from the
// machine's own network.
class ScannerNetns {
 public:
  explicit ScannerNetns(const TestLan& lan);
  explicit ScannerNetns(const std::string& namespaceName);
  ~ScannerNetns();
  ScannerNetns(const ScannerNetns&) = delete;
  ScannerNetns& operator=(const ScannerNetns&) = delete;

 private:
  int m_original = -1;
};

struct Frame {
  std::vector<uint8_t> bytes;  // the whole Ethernet frame
  double seconds = 0;          // when it was captured (the epoch's seconds)
  // Filled for IPv4/UDP frames only.
  bool isUdp = false;
  std::string srcAddress, dstAddress;
  uint16_t srcPort = 0, dstPort = 0;
  std::vector<uint8_t> payload;
};

// Parses a classic pcap file of Ethernet frames; false with a reason on error.
bool ReadPcap(const std::string& path, std::vector<Frame>& frames, std::string& error);

// tcpdump on the responders' side of the link ("trunk" in NAME-lan).
class PeerCapture {
 public:
  PeerCapture(const TestLan& lan, std::string filter, std::string interface = "trunk");
  ~PeerCapture();
  PeerCapture(const PeerCapture&) = delete;
  PeerCapture& operator=(const PeerCapture&) = delete;

  // Returns once tcpdump is listening.
  bool Start();
  // Whether a first frame reaches the capture file within `limit`.
  bool WaitForFirstFrame(std::chrono::milliseconds limit) const;
  // Waits a moment so the last frames are written, stops tcpdump, returns what it saw.
  std::vector<Frame> Stop();
  const std::string& error() const { return m_error; }

 private:
  std::string m_namespace, m_filter, m_interface;
  std::string m_dir;
  subprocess::Child m_tcpdump;
  std::string m_error;
};

}  // namespace testlan
