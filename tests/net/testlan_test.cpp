// The test LAN itself: responders are where the script says, answer ARP for
// their own address only, a peer capture sees what the scanner sends, the
// namespace guard puts the thread back where it was, and a delayed LAN holds
// frames each way and leaves no relay behind.

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/testlan.h"

namespace {

struct ArpAnswer {
  bool answered = false;
  std::string mac;  // "02:00:C6:12:00:0A"
  std::chrono::milliseconds after{0};
};

// Asks `target` once from lan0 of the calling thread's namespace and waits up
// to `wait` for its answer, timing the round trip at the socket.
ArpAnswer AskArp(const std::string& sender, const std::string& target,
                 std::chrono::milliseconds wait) {
  ArpAnswer answer;
  const int fd = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_ARP));
  if (fd < 0) return answer;
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, "lan0", IFNAMSIZ - 1);
  sockaddr_ll link{};
  link.sll_family = AF_PACKET;
  link.sll_protocol = htons(ETH_P_ARP);
  link.sll_ifindex = static_cast<int>(if_nametoindex("lan0"));
  if (ioctl(fd, SIOCGIFHWADDR, &ifr) != 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&link), sizeof link) != 0) {
    close(fd);
    return answer;
  }
  uint8_t request[28] = {0, 1, 8, 0, 6, 4, 0, ARPOP_REQUEST};
  std::memcpy(request + 8, ifr.ifr_hwaddr.sa_data, 6);
  inet_pton(AF_INET, sender.c_str(), request + 14);
  inet_pton(AF_INET, target.c_str(), request + 24);
  link.sll_halen = 6;
  std::memset(link.sll_addr, 0xFF, 6);

  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + wait;
  if (sendto(fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&link), sizeof link) ==
      sizeof request) {
    for (auto now = start; now < deadline; now = std::chrono::steady_clock::now()) {
      pollfd p{fd, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
      if (poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
      uint8_t reply[64];
      if (recv(fd, reply, sizeof reply, 0) < 28) continue;
      if (reply[7] != ARPOP_REPLY || std::memcmp(reply + 14, request + 24, 4) != 0) continue;
      answer.after = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      char mac[18];
      std::snprintf(mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X", reply[8], reply[9],
                    reply[10], reply[11], reply[12], reply[13]);
      answer.mac = mac;
      answer.answered = true;
      break;
    }
  }
  close(fd);
  return answer;
}

// True while `pid` runs (a zombie waiting for its reaper has ended).
bool Running(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z';
}

ino_t CurrentNetns() {
  struct stat st{};
  stat("/proc/thread-self/ns/net", &st);
  return st.st_ino;
}

TEST(TestLan, HostsAnswerForTheirOwnAddressOnly) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(4));
  ASSERT_TRUE(lan.ok()) << lan.error();
  ASSERT_EQ(lan.Hosts().size(), 4u);
  EXPECT_EQ(lan.Hosts()[0].address, "198.18.0.1");
  EXPECT_EQ(lan.Hosts()[0].mac, "02:00:C6:12:00:01");
  EXPECT_EQ(lan.ScannerAddress(), "198.18.0.129");

  // A datagram to each responder and to one silent address makes the kernel resolve them.
  auto r = lan.RunInScanner(
      "for a in 198.18.0.1 198.18.0.4 198.18.0.77; do echo x > /dev/udp/$a/9; done; "
      "sleep 1; ip neigh show dev lan0");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("198.18.0.1 lladdr 02:00:c6:12:00:01"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("198.18.0.4 lladdr 02:00:c6:12:00:04"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("198.18.0.77 lladdr"), std::string::npos) << r.output;
}

// What a caller does after the guard would leave from the machine's own
// network: failing to enter must end the process before it returns.
TEST(TestLan, AGuardThatCannotEnterItsNamespaceEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH({ testlan::ScannerNetns inside("tolvane-no-such-namespace"); },
               "cannot enter the test namespace");
}

TEST(TestLan, PeerCaptureSeesTheScannersDatagram) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(1));
  ASSERT_TRUE(lan.ok()) << lan.error();
  testlan::PeerCapture capture(lan, "udp port 4444");
  ASSERT_TRUE(capture.Start()) << capture.error();

  const ino_t outside = CurrentNetns();
  {
    testlan::ScannerNetns inside(lan);
    EXPECT_NE(CurrentNetns(), outside);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(4444);
    inet_pton(AF_INET, "198.18.0.1", &to.sin_addr);
    ASSERT_EQ(sendto(fd, "hello", 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 5);
    close(fd);
  }
  EXPECT_EQ(CurrentNetns(), outside);

  const auto frames = capture.Stop();
  ASSERT_EQ(frames.size(), 1u) << capture.error();
  EXPECT_TRUE(frames[0].isUdp);
  EXPECT_EQ(frames[0].srcAddress, "198.18.0.129");
  EXPECT_EQ(frames[0].dstAddress, "198.18.0.1");
  EXPECT_EQ(frames[0].dstPort, 4444);
  EXPECT_EQ(std::string(frames[0].payload.begin(), frames[0].payload.end()), "hello");
}

TEST(TestLan, DelayHoldsFramesEachWayAndFirstHostMovesTheResponders) {
  TESTLAN_REQUIRE_ROOT();
  std::optional<testlan::TestLan> lan;
  lan.emplace(testlan::LanOptions().Hosts(3).FirstHost(10).Delay(300));
  ASSERT_TRUE(lan->ok()) << lan->error();
  ASSERT_EQ(lan->Hosts().size(), 3u);
  EXPECT_EQ(lan->Hosts()[0].address, "198.18.0.10");
  EXPECT_EQ(lan->Hosts()[2].address, "198.18.0.12");
  auto route = lan->RunInScanner("ip -4 route show default");
  EXPECT_NE(route.output.find("default via 198.18.0.10 "), std::string::npos) << route.output;

  {
    testlan::ScannerNetns inside(*lan);
    // Only a lower bound: the request and the answer each wait 300 ms.
    const ArpAnswer first = AskArp(lan->ScannerAddress(), "198.18.0.10", std::chrono::seconds(5));
    ASSERT_TRUE(first.answered) << "the first responder did not answer through the relay";
    EXPECT_EQ(first.mac, lan->Hosts()[0].mac);
    EXPECT_GE(first.after.count(), 600);
    EXPECT_FALSE(AskArp(lan->ScannerAddress(), "198.18.0.1", std::chrono::milliseconds(1500)).answered)
        << "offsets below --first-host stay silent";
  }

  // The relay runs inside the LAN's namespace; down must end it, not strand it.
  auto pids = lan->RunInLan("ip netns pids " + lan->LanNamespace());
  ASSERT_EQ(pids.status, 0) << pids.output;
  std::vector<std::string> inside;
  std::istringstream list(pids.output);
  for (std::string pid; list >> pid;)
    if (Running(pid)) inside.push_back(pid);
  ASSERT_FALSE(inside.empty()) << "no relay in " << lan->LanNamespace();
  lan.reset();
  for (const auto& pid : inside) EXPECT_FALSE(Running(pid)) << "process " << pid << " outlived down";
}

// Bad values are refused before anything is made.
TEST(TestLan, RefusesBadDelayAndFirstHost) {
  TESTLAN_REQUIRE_ROOT();
  const std::string name = "tlbad" + std::to_string(getpid());
  const std::vector<std::vector<std::string>> cases = {
      {"--delay", "abc"},      {"--delay", "-1"},      {"--delay", "5001"},
      {"--delay", "1.5"},      {"--first-host", "0"},  {"--first-host", "x"},
      {"--hosts", "20", "--first-host", "236"},  // .236-.255 with the scanner skipped
  };
  for (const auto& options : cases) {
    std::vector<std::string> argv = {TOLVANE_TESTLAN, "up", name};
    argv.insert(argv.end(), options.begin(), options.end());
    const auto up = testlan::RunCommand(argv);
    EXPECT_NE(up.status, 0) << options.back() << ": " << up.output;
    struct stat st{};
    if (stat(("/run/netns/" + name + "-scan").c_str(), &st) == 0) {
      ADD_FAILURE() << options.back() << " made a LAN";
      testlan::RunCommand({TOLVANE_TESTLAN, "down", name});
    }
  }
}

}  // namespace
