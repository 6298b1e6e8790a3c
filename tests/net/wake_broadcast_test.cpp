// The wake-up datagram on a real link: captured at a peer in a test LAN and
// compared byte for byte, with and without a default route, and the failure a
// host without any usable adapter gets.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system.h"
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
std::vector<testlan::Frame> WakeFromScanner(const testlan::TestLan& lan, int calls, const std::string& last) {
  testlan::PeerCapture capture(lan, "udp port 5050");
  EXPECT_TRUE(capture.Start()) << capture.error();
  {
    testlan::ScannerNetns inside(lan);
    for (int i = 0; i < calls; ++i) {
      const WakeResult r = SendWakeUp(platform::RealSystem(), "00", "1A", "2B", "3C", "4D", last);
      EXPECT_EQ(r.outcome, last.empty() ? WakeResult::kInvalidEntry : WakeResult::kSent)
          << r.status.ToString();
    }
  }
  return capture.Stop();
}

struct WakeCase {
  const char* name;
  bool defaultRoute;
  int calls;
  const char* last;  // the sixth text
  size_t datagrams;  // each the same bytes
};

// Two calls: each from its own socket, so only the IP id and the source port
// may differ. An empty text sends nothing.
const WakeCase kWakeCases[] = {
    {"OneCallOneDatagram", true, 1, "5E", 1},
    {"TwoCallsTwoIdenticalDatagrams", true, 2, "5E", 2},
    {"EmptyTextSendsNothing", true, 1, "", 0},
    {"WithoutDefaultRouteStillExactlyOne", false, 1, "5E", 1},
};

// Named in test listings by its row, not by its bytes.
void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

class WakeDatagram : public ::testing::TestWithParam<WakeCase> {};

TEST_P(WakeDatagram, PeerCapturesTheDatagramsByteForByte) {
  TESTLAN_REQUIRE_ROOT();
  const WakeCase& c = GetParam();
  testlan::LanOptions options = testlan::LanOptions().Hosts(1);
  if (!c.defaultRoute) options.NoDefaultRoute();
  testlan::TestLan lan(options);
  ASSERT_TRUE(lan.ok()) << lan.error();
  if (!c.defaultRoute) {
    ASSERT_EQ(lan.RunInScanner("ip route show default").output, "");
  }

  const auto frames = WakeFromScanner(lan, c.calls, c.last);
  ASSERT_EQ(frames.size(), c.datagrams);
  for (const testlan::Frame& f : frames) ExpectWakeDatagram(f, lan.ScannerAddress());
}

INSTANTIATE_TEST_SUITE_P(Cases, WakeDatagram, ::testing::ValuesIn(kWakeCases),
                         [](const ::testing::TestParamInfo<WakeCase>& row) { return std::string(row.param.name); });

TEST(WakeBroadcast, HostWithoutUsableAdapterGetsTheReason) {
  TESTLAN_REQUIRE_ROOT();
  // Only the loopback is up: no route and no adapter to fall back on.
  testlan::TestLan lan(testlan::LanOptions().Hosts(0).NoDefaultRoute());
  ASSERT_TRUE(lan.ok()) << lan.error();
  ASSERT_EQ(lan.RunInScanner("ip link set lan0 down").status, 0);

  testlan::ScannerNetns inside(lan);
  const WakeResult r = SendWakeUp(platform::RealSystem(), "00", "1A", "2B", "3C", "4D", "5E");
  EXPECT_EQ(r.outcome, WakeResult::kSendFailed);
  EXPECT_FALSE(r.status.ok());
  EXPECT_EQ(r.status.code(), ENETUNREACH);
  EXPECT_FALSE(r.status.reason().empty());
}

}  // namespace
