// The test LAN itself: responders are where the script says, answer ARP for
// their own address only, a peer capture sees what the scanner sends, and the
// namespace guard puts the thread back where it was.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/testlan.h"

namespace {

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

TEST(TestLan, PeerCaptureSeesTheScannersDatagram) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(1));
  ASSERT_TRUE(lan.ok()) << lan.error();
  testlan::PeerCapture capture(lan, "udp port 4444");
  ASSERT_TRUE(capture.Start()) << capture.error();

  const ino_t outside = CurrentNetns();
  {
    testlan::ScannerNetns inside(lan);
    ASSERT_TRUE(inside.ok()) << inside.error();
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

}  // namespace
