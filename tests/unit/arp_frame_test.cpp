// ARP payloads against reference bytes in testdata/ (see its README): the
// request the raw engine sends, and the replies it must take or refuse.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/arp_frame.h"

namespace {

// A fixture file: groups of hexadecimal digits, two per byte; "#" starts a comment.
std::vector<uint8_t> ReadHex(const std::string& name) {
  std::ifstream in(std::string(TOLVANE_TESTDATA) + "/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<uint8_t> bytes;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    for (std::string group; words >> group;)
      for (size_t i = 0; i + 1 < group.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(group.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

constexpr uint32_t kScanner = 0xC6120081;  // 198.18.0.129
constexpr uint32_t kHost = 0xC612000A;     // 198.18.0.10
const platform::MacAddress kScannerMac{0x02, 0x00, 0xC6, 0x12, 0x00, 0x81};
const platform::MacAddress kHostMac{0x02, 0x00, 0xC6, 0x12, 0x00, 0x0A};

TEST(ArpFrame, RequestMatchesReferenceBytes) {
  platform::ArpPayload request = platform::BuildArpRequest(kScannerMac, kScanner, kHost);
  EXPECT_EQ(std::vector<uint8_t>(request.begin(), request.end()), ReadHex("arp_request.hex"));
}

TEST(ArpFrame, ReplyFromTheWireIsRead) {
  platform::ArpReply reply;
  ASSERT_TRUE(platform::ParseArpReply(ReadHex("arp_reply.hex"), reply));
  EXPECT_EQ(reply.senderIp, kHost);
  EXPECT_EQ(reply.targetIp, kScanner);
  EXPECT_EQ(reply.senderMac, kHostMac);
}

TEST(ArpFrame, AnythingButAnIpv4ReplyIsRefused) {
  const std::vector<uint8_t> reply = ReadHex("arp_reply.hex");
  struct Case {
    const char* name;
    size_t offset;
    uint8_t value;
  };
  const Case cases[] = {
      {"a request", 7, 1},           {"not Ethernet", 1, 6},
      {"not IPv4", 2, 0x86},         {"hardware length 8", 4, 8},
      {"protocol length 16", 5, 16},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = reply;
    bytes[c.offset] = c.value;
    platform::ArpReply parsed;
    EXPECT_FALSE(platform::ParseArpReply(bytes, parsed)) << c.name;
  }
  platform::ArpReply parsed;
  EXPECT_FALSE(platform::ParseArpReply(std::span(reply.data(), 27), parsed)) << "cut short";
  EXPECT_FALSE(platform::ParseArpReply(ReadHex("arp_request.hex"), parsed)) << "the request itself";
}

}  // namespace
