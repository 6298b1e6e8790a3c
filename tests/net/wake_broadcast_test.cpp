// The wake-up datagram on a real link: captured at a peer in a test LAN and
// compared byte for byte, with and without a default route, and the failure a
// host without any usable adapter gets.

#include <cerrno>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "support/testlan.h"
#include "wake/wake_packet.h"

using namespace wake;

namespace {

// FF x 6, then 00-1A-2B-3C-4D-5E seventeen times: written out independently
// of BuildWakePacket.
std::vector<uint8_t> ExpectedPayload() {
  std::vector<uint8_t> p(6, 0xFF);
  for (int i = 0; i < 17; ++i) p.insert(p.end(), {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
  return p;
}

void ExpectWakeDatagram(const testlan::Frame& f, const std::string& from) {
  ASSERT_TRUE(f.isUdp);
  EXPECT_EQ(std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + 6),
            std::vector<uint8_t>(6, 0xFF)) << "Ethernet broadcast";
  EXPECT_EQ(f.srcAddress, from);
  EXPECT_EQ(f.dstAddress, "255.255.255.255");
  EXPECT_EQ(f.dstPort, 5050);
  EXPECT_EQ(f.payload.size(), 108u);
  EXPECT_EQ(f.payload, ExpectedPayload());
}

// Sends from the LAN's scanner with the texts given; returns the peer's frames.
std::vector<testlan::Frame> WakeFromScanner(const testlan::TestLan& lan, int calls,
                                            const std::string& last = "5E") {
  testlan::PeerCapture capture(lan, "udp port 5050");
  EXPECT_TRUE(capture.Start()) << capture.error();
  {
    testlan::ScannerNetns inside(lan);
    EXPECT_TRUE(inside.ok()) << inside.error();
    for (int i = 0; i < calls; ++i) {
      const WakeResult r = SendWakeUp("00", "1A", "2B", "3C", "4D", last);
      EXPECT_EQ(r.outcome, last.empty() ? WakeResult::kInvalidEntry : WakeResult::kSent)
          << r.status.ToString();
    }
  }
  return capture.Stop();
}

TEST(WakeBroadcast, PeerCapturesTheDatagramByteForByte) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(2));
  ASSERT_TRUE(lan.ok()) << lan.error();

  const auto frames = WakeFromScanner(lan, 1);
  ASSERT_EQ(frames.size(), 1u);
  ExpectWakeDatagram(frames[0], lan.ScannerAddress());
}

TEST(WakeBroadcast, TwoCallsSendTwoIdenticalDatagrams) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(1));
  ASSERT_TRUE(lan.ok()) << lan.error();

  const auto frames = WakeFromScanner(lan, 2);
  ASSERT_EQ(frames.size(), 2u);
  // Each from its own socket, so only the IP id and the source port may differ.
  ExpectWakeDatagram(frames[0], lan.ScannerAddress());
  ExpectWakeDatagram(frames[1], lan.ScannerAddress());
}

TEST(WakeBroadcast, EmptyTextSendsNothing) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(1));
  ASSERT_TRUE(lan.ok()) << lan.error();

  EXPECT_TRUE(WakeFromScanner(lan, 1, "").empty());
}

TEST(WakeBroadcast, WithoutDefaultRouteStillExactlyOneDatagram) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(1).NoDefaultRoute());
  ASSERT_TRUE(lan.ok()) << lan.error();
  ASSERT_EQ(lan.RunInScanner("ip route show default").output, "");

  const auto frames = WakeFromScanner(lan, 1);
  ASSERT_EQ(frames.size(), 1u);
  ExpectWakeDatagram(frames[0], lan.ScannerAddress());
}

TEST(WakeBroadcast, HostWithoutUsableAdapterGetsTheReason) {
  TESTLAN_REQUIRE_ROOT();
  // Only the loopback is up: no route and no adapter to fall back on.
  testlan::TestLan lan(testlan::LanOptions().Hosts(0).NoDefaultRoute());
  ASSERT_TRUE(lan.ok()) << lan.error();
  ASSERT_EQ(lan.RunInScanner("ip link set lan0 down").status, 0);

  testlan::ScannerNetns inside(lan);
  ASSERT_TRUE(inside.ok()) << inside.error();
  const WakeResult r = SendWakeUp("00", "1A", "2B", "3C", "4D", "5E");
  EXPECT_EQ(r.outcome, WakeResult::kSendFailed);
  EXPECT_FALSE(r.status.ok());
  EXPECT_EQ(r.status.code(), ENETUNREACH);
  EXPECT_FALSE(r.status.reason().empty());
}

}  // namespace
