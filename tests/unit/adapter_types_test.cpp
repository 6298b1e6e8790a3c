// The one table of adapter types: the names `tolvane-cli adapters` shows
// (the window's names are keyed on them), none for a type it does not know.

#include "platform/adapter_types.h"

#include <cstdint>

#include <gtest/gtest.h>

TEST(AdapterTypes, NamedByNumber) {
  static const struct {
    uint32_t type;
    const char* name;  // nullptr: not in the table
  } cases[] = {
      {1, "other"},  {6, "ethernet"}, {9, "token-ring"}, {15, "fddi"},    {23, "ppp"},   {24, "loopback"},
      {28, "slip"},  {71, "wireless"}, {131, "tunnel"},  {0, nullptr},   {2, nullptr},  {0xFFFFFFFF, nullptr},
  };
  for (const auto& c : cases) {
    const char* name = platform::KnownAdapterTypeName(c.type);
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr) << c.type;
    } else {
      ASSERT_NE(name, nullptr) << c.type;
      EXPECT_STREQ(name, c.name) << c.type;
    }
  }
}
