#include "app/adapter_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "text/cp936.h"

using namespace app;

TEST(AdapterTypeName, TableTypesNamedOthersLeftAlone) {
  static const struct {
    uint32_t type;
    const char* text;  // nullptr: the field keeps its text
  } cases[] = {
      {1, "其他类型适配器"},
      {6, "以太网适配器"},
      {9, "令牌环适配器"},
      {15, "FDDI(光线分布数据接口)适配器"},
      {23, "PPP(点到点协议)适配器"},
      {24, "环回适配器"},
      {28, "Slip(串行线路接口协议)适配器"},
      {0, nullptr},
      {71, nullptr},  // wireless
      {131, nullptr},  // tunnel
      {0xFFFFFFFF, nullptr},
  };
  for (const auto& c : cases) {
    const char* text = AdapterTypeName(c.type);
    if (c.text == nullptr) {
      EXPECT_EQ(text, nullptr) << c.type;
    } else {
      ASSERT_NE(text, nullptr) << c.type;
      EXPECT_EQ(text, Utf8ToCp936(c.text)) << c.type;
    }
  }
}

namespace {

platform::AdapterInfo Adapter(const char* name, std::vector<platform::AdapterAddress> addresses) {
  platform::AdapterInfo info;
  info.name = name;
  info.addresses = std::move(addresses);
  return info;
}

}  // namespace

TEST(FindAddress, FirstEntryWithThatAddress) {
  platform::AdapterInfo adapter = Adapter("eth0", {
                                                      {"10.0.0.5", "255.0.0.0"},
                                                      {"192.168.1.7", "255.255.255.0"},
                                                      {"10.0.0.5", "255.255.0.0"},
                                                  });
  ASSERT_NE(FindAddress(adapter, "192.168.1.7"), nullptr);
  EXPECT_EQ(FindAddress(adapter, "192.168.1.7")->mask, "255.255.255.0");
  EXPECT_EQ(FindAddress(adapter, "10.0.0.5"), &adapter.addresses[0]);
  EXPECT_EQ(FindAddress(adapter, "10.0.0.50"), nullptr);
  EXPECT_EQ(FindAddress(adapter, ""), nullptr);
}
