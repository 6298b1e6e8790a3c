// The Windows platform layer on a real (test) network, under Wine in a LAN
// made by scripts/testlan: the adapter list, a sweep of the adapter's
// subnet through the engine Wine allows, and the wake-up broadcast without a
// default route. net_test.sh starts it inside the LAN's scanning namespace
// with the responders in TOLVANE_HOSTS ("address mac" lines), beside an idle
// adapter named in Chinese, under a Chinese locale (ANSI code page 936), and
// checks on the wire that exactly one broadcast left.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

#include "discovery/sweep_core.h"
#include "platform/adapters.h"
#include "platform/arp.h"
#include "platform/system.h"
#include "platform/udp_broadcast.h"

namespace {

uint32_t Parse(const std::string& dotted) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (std::sscanf(dotted.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4) return 0;
  return a << 24 | b << 16 | c << 8 | d;
}

std::string MacText(const platform::MacAddress& mac) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

// The test LAN's adapter: the one with an address in 198.18.0.0/15.
bool LanAdapter(platform::AdapterInfo& lan, uint32_t& address, uint32_t& mask) {
  platform::AdapterList adapters;
  platform::Status status = platform::GetAdapters(adapters);
  EXPECT_TRUE(status.ok()) << status.ToString();
  for (const auto& adapter : adapters)
    for (const auto& entry : adapter.addresses)
      if ((Parse(entry.address) & 0xFFFE0000) == 0xC6120000) {
        lan = adapter;
        address = Parse(entry.address);
        mask = Parse(entry.mask);
        return true;
      }
  return false;
}

class Recorder final : public discovery::SweepListener {
 public:
  void OnAnswer(uint32_t address, const platform::MacAddress& mac) override { found[address] = MacText(mac); }
  std::map<uint32_t, std::string> found;
};

TEST(WindowsNet, AdapterListShowsTheLanAdapter) {
  platform::AdapterInfo lan;
  uint32_t address = 0, mask = 0;
  ASSERT_TRUE(LanAdapter(lan, address, mask));
  EXPECT_EQ(mask, 0xFFFFFF00u);
  EXPECT_EQ(lan.type, platform::kAdapterEthernet);
  EXPECT_NE(lan.mac, platform::MacAddress{});
  EXPECT_FALSE(lan.name.empty());
}

// Wine describes an adapter by its Linux interface name, in the ANSI code
// page; the list hands it on as UTF-8, which the panel makes 936 again.
TEST(WindowsNet, ChineseInterfaceNameBecomesTheDescriptionInUtf8) {
  ASSERT_EQ(GetACP(), 936u) << "net_test.sh runs Wine under zh_CN.UTF-8";
  platform::AdapterList adapters;
  platform::Status status = platform::GetAdapters(adapters);
  ASSERT_TRUE(status.ok()) << status.ToString();
  std::string descriptions;
  bool found = false;
  for (const auto& adapter : adapters) {
    descriptions += " [" + adapter.description + "]";
    found = found || adapter.description == "\xE7\xBD\x91\xE5\x8D\xA1" "0";  // "网卡0"
  }
  EXPECT_TRUE(found) << "descriptions:" << descriptions;
}

TEST(WindowsNet, SweepFindsEveryResponderAndOurselves) {
  platform::AdapterInfo lan;
  uint32_t address = 0, mask = 0;
  ASSERT_TRUE(LanAdapter(lan, address, mask));
  // Wine has no SendARP: the neighbour table engine runs.
  EXPECT_EQ(platform::CurrentArpEngine(), platform::ArpEngine::kNeighbourTable);

  std::map<uint32_t, std::string> expected{{address, MacText(lan.mac)}};
  const char* hosts = std::getenv("TOLVANE_HOSTS");
  ASSERT_NE(hosts, nullptr);
  std::istringstream lines(hosts);
  std::string host, mac;
  while (lines >> host >> mac) {
    for (char& c : mac) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    expected[Parse(host)] = mac;
  }
  ASSERT_GT(expected.size(), 1u);

  auto io = platform::CreateArpIo();
  Recorder recorder;
  const uint32_t first = (address & mask) + 1;
  ASSERT_EQ(discovery::SweepEnd::kComplete, discovery::RunSweep(*io, first, ~mask - 1, recorder, {}));
  EXPECT_EQ(recorder.found, expected);
}

TEST(WindowsNet, BroadcastLeavesWithoutADefaultRoute) {
  const uint8_t payload[102] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  platform::Status status = platform::SendLimitedBroadcast(platform::RealSystem(), payload, 5050);
  EXPECT_TRUE(status.ok()) << status.ToString();
}

}  // namespace
