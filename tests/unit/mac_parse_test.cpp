// The command line's MAC spellings and the six field texts of a host row.

#include "discovery/mac_parse.h"

#include <gtest/gtest.h>

using namespace discovery;

namespace {

TEST(ParseMacSpelling, TheCommonSpellingsInEitherCase) {
  const MacAddress expected{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  for (const char* text : {"00:1A:2B:3C:4D:5E", "00-1a-2b-3c-4d-5e", "001A.2B3C.4D5E", "001a2b3c4d5e",
                           "00:1a:2B:3c:4D:5e"}) {
    const auto mac = ParseMacSpelling(text);
    ASSERT_TRUE(mac.has_value()) << text;
    EXPECT_EQ(*mac, expected) << text;
  }
  EXPECT_EQ(ParseMacSpelling("ff:ff:ff:ff:ff:ff"), (MacAddress{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(ParseMacSpelling, AnythingElseIsNoAddress) {
  for (const char* text : {
           "",                    // nothing
           "00:1A:2B:3C:4D",      // a byte short
           "00:1A:2B:3C:4D:5E:6F",  // a byte too many
           "00:1A-2B:3C:4D:5E",   // mixed separators
           "001:A2B:3C4:D5E",     // separators out of place
           "0:1A:2B:3C:4D:5E0",   // same length, wrong grouping
           "00:1G:2B:3C:4D:5E",   // not a hexadecimal digit
           "001A2B3C4D5",         // eleven digits
           "0x1A2B3C4D5E",        // a prefix strtol would take
           " 001A2B3C4D5E",       // white space strtol would skip
           "-01A2B3C4D5E",        // a sign strtol would take
           "00.1A.2B.3C.4D.5E",   // dots between bytes
           "198.18.0.10",         // an address, not a MAC
       }) {
    EXPECT_FALSE(ParseMacSpelling(text).has_value()) << '"' << text << '"';
  }
}

// Only the first byte's group bit and the all-zero address rule a MAC out.
TEST(IsMachineMac, NoGroupAndNoZeroAddress) {
  const struct {
    MacAddress mac;
    bool machine;
  } cases[] = {
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false},  // broadcast
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, false},  // all zeros
      {{0x01, 0x00, 0x5E, 0x00, 0x00, 0xFB}, false},  // an IPv4 multicast group
      {{0x33, 0x33, 0x00, 0x00, 0x00, 0x01}, false},  // an IPv6 multicast group
      {{0x03, 0x00, 0x00, 0x00, 0x00, 0x00}, false},  // group and locally administered
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, true},   // a zero first byte alone is fine
      {{0x02, 0x00, 0xC6, 0x12, 0x00, 0x0A}, true},   // locally administered
      {{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true},   // all but the group bit
      {{0x80, 0x00, 0x00, 0x00, 0x00, 0x00}, true},   // the bit read the other way round
  };
  for (const auto& c : cases) EXPECT_EQ(IsMachineMac(c.mac), c.machine) << static_cast<int>(c.mac[0]);
}

TEST(MacFieldTexts, DashesRemovedThenCutByBytes) {
  using Texts = std::array<std::string, 6>;
  EXPECT_EQ(MacFieldTexts("00-1A-2B-3C-4D-5E"), (Texts{"00", "1A", "2B", "3C", "4D", "5E"}));
  EXPECT_EQ(MacFieldTexts("00-1A-2B"), (Texts{"00", "1A", "2B", "", "", ""}));
  EXPECT_EQ(MacFieldTexts("0-1A2-B"), (Texts{"01", "A2", "B", "", "", ""}));
  EXPECT_EQ(MacFieldTexts(""), Texts{});
}

}  // namespace
