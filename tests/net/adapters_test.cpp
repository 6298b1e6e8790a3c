// The adapter list of a namespace with adapters of several kinds, checked
// against what `ip -j address` reports for the same namespace. Every adapter
// stays down: adding addresses to it sends nothing.

#include "platform/adapters.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "support/scratch_netns.h"
#include "support/testlan.h"

namespace {

std::string MacText(const std::array<uint8_t, 6>& mac) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return text;
}

std::string PrefixMask(int prefix) {
  uint32_t bits = prefix == 0 ? 0 : ~uint32_t{0} << (32 - prefix);
  return std::to_string(bits >> 24) + "." + std::to_string(bits >> 16 & 255) + "." +
         std::to_string(bits >> 8 & 255) + "." + std::to_string(bits & 255);
}

// `ip -j address` turned into the shape of the platform list.
platform::AdapterList FromIpJson(const std::string& json) {
  platform::AdapterList list;
  const QJsonArray links = QJsonDocument::fromJson(QByteArray::fromStdString(json)).array();
  for (const QJsonValue& value : links) {
    QJsonObject link = value.toObject();
    if (link["link_type"].toString() == "loopback") continue;
    platform::AdapterInfo info;
    info.name = link["ifname"].toString().toStdString();
    QStringList bytes = link["address"].toString().split(':');
    for (int i = 0; i < 6 && i < bytes.size() && !bytes[i].isEmpty(); ++i) {
      info.mac[static_cast<size_t>(i)] = static_cast<uint8_t>(bytes[i].toUInt(nullptr, 16));
    }
    for (const QJsonValue& a : link["addr_info"].toArray()) {
      QJsonObject addr = a.toObject();
      if (addr["family"].toString() != "inet") continue;
      info.addresses.push_back({addr["local"].toString().toStdString(), PrefixMask(addr["prefixlen"].toInt())});
    }
    if (info.addresses.empty()) info.addresses.push_back({"0.0.0.0", "0.0.0.0"});
    list.push_back(info);
  }
  return list;
}

class AdaptersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TESTLAN_REQUIRE_ROOT();
    m_ns = std::make_unique<scratch::ScratchNetns>("adp");
    ASSERT_TRUE(m_ns->ok()) << m_ns->error();
  }

  bool Ip(const std::string& args) { return m_ns->Ip(args); }

  platform::AdapterList Read() {
    testlan::ScannerNetns in(m_ns->Name());
    platform::AdapterList list;
    platform::Status status = platform::GetAdapters(list);
    EXPECT_TRUE(status.ok()) << status.ToString();
    return list;
  }

  std::unique_ptr<scratch::ScratchNetns> m_ns;
};

TEST_F(AdaptersTest, MatchesIpInIndexOrder) {
  // Created so that the names sort opposite to the index order; "eth0" may
  // also exist outside the namespace, where sysfs would describe that one.
  ASSERT_TRUE(Ip("link add zulu address 02:00:c6:12:00:0a type bridge")) << m_ns->error();
  ASSERT_TRUE(Ip("addr add 198.19.0.5/8 dev zulu"));
  ASSERT_TRUE(Ip("addr add 198.18.1.7/24 dev zulu"));
  ASSERT_TRUE(Ip("addr add 198.19.0.6/8 dev zulu"));  // a secondary of the first
  ASSERT_TRUE(Ip("link add mike address 02:00:c6:12:00:0b type veth peer name kilo"));
  ASSERT_TRUE(Ip("addr add 198.18.2.1/30 dev kilo"));
  ASSERT_TRUE(Ip("link add eth0 type bridge"));
  ASSERT_TRUE(Ip("tuntap add a-tun mode tun"));
  ASSERT_TRUE(Ip("addr add 198.18.3.1 peer 198.18.3.2 dev a-tun"));

  platform::AdapterList expected = FromIpJson(m_ns->IpOutput("-j address"));
  platform::AdapterList got = Read();
  ASSERT_EQ(got.size(), expected.size());
  ASSERT_EQ(got.size(), 5u);
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(got[i].name, expected[i].name);
    EXPECT_EQ(MacText(got[i].mac), MacText(expected[i].mac));
    ASSERT_EQ(got[i].addresses.size(), expected[i].addresses.size());
    for (size_t a = 0; a < got[i].addresses.size(); ++a) {
      EXPECT_EQ(got[i].addresses[a].address, expected[i].addresses[a].address);
      EXPECT_EQ(got[i].addresses[a].mask, expected[i].addresses[a].mask);
    }
  }

  // What `ip` does not say directly: type, description, the unaddressed entry.
  static const struct {
    const char* name;
    uint32_t type;
    const char* description;
  } cases[] = {
      {"zulu", platform::kAdapterEthernet, "bridge"},
      {"kilo", platform::kAdapterEthernet, "veth"},
      {"mike", platform::kAdapterEthernet, "veth"},
      {"eth0", platform::kAdapterEthernet, "bridge"},
      {"a-tun", platform::kAdapterTunnel, "tun"},
  };
  for (const auto& c : cases) {
    auto it = std::find_if(got.begin(), got.end(), [&](const auto& a) { return a.name == c.name; });
    ASSERT_NE(it, got.end()) << c.name;
    EXPECT_EQ(it->type, c.type) << c.name;
    EXPECT_EQ(it->description, c.description) << c.name;
  }
  EXPECT_EQ(got[0].name, "zulu");
  ASSERT_EQ(got[0].addresses.size(), 3u);
  EXPECT_EQ(got[0].addresses[0].address, "198.19.0.5");
  EXPECT_EQ(got[0].addresses[0].mask, "255.0.0.0");
  EXPECT_EQ(got[0].addresses[1].address, "198.18.1.7");
  EXPECT_EQ(got[0].addresses[1].mask, "255.255.255.0");
  EXPECT_EQ(got.back().addresses[0].address, "198.18.3.1");  // the own end, not the peer
  EXPECT_EQ(got.back().addresses[0].mask, "255.255.255.255");
}

TEST_F(AdaptersTest, OnlyLoopbackGivesEmptyList) {
  EXPECT_TRUE(Read().empty());
}

TEST_F(AdaptersTest, UnaddressedAdapterReportsZeroEntry) {
  ASSERT_TRUE(Ip("link add lone type bridge")) << m_ns->error();
  platform::AdapterList got = Read();
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].addresses.size(), 1u);
  EXPECT_EQ(got[0].addresses[0].address, "0.0.0.0");
  EXPECT_EQ(got[0].addresses[0].mask, "0.0.0.0");
}

TEST(Adapters, NoSocketIsReportedAsFailure) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // With no descriptor left, the netlink socket cannot be opened.
  rlimit none{0, saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  platform::AdapterList list{platform::AdapterInfo{}};
  platform::Status status = platform::GetAdapters(list);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.code(), EMFILE) << status.ToString();
  EXPECT_TRUE(list.empty());
}

}  // namespace
