#include "discovery/mac_text.h"

#include <cstdint>

#include <gtest/gtest.h>

using namespace discovery;

TEST(FormatMacText, TwoUpperCaseDigitsPerByteJoinedByDashes) {
  static const struct {
    std::array<uint8_t, 6> mac;
    const char* text;
  } cases[] = {
      {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "00-1A-2B-3C-4D-5E"},
      {{0, 0, 0, 0, 0, 0}, "00-00-00-00-00-00"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "FF-FF-FF-FF-FF-FF"},
      {{0x0a, 0xb0, 0x01, 0x10, 0xcd, 0xef}, "0A-B0-01-10-CD-EF"},
  };
  for (const auto& c : cases) {
    std::string text = FormatMacText(c.mac);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.size(), 17u) << c.text;
  }
}
