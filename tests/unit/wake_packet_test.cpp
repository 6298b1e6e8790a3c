// The wake-up packet's byte logic: piece conversion, cutting the joined
// texts into pieces by bytes, the 108-byte payload and its send over the
// system (a fake here: nothing leaves).

#include "wake/wake_packet.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "discovery/mac_parse.h"
#include "tests/common/fake_system.h"

using namespace wake;
using discovery::CutPieces;
using discovery::HexPairToByte;

namespace {

TEST(HexPairToByte, Table) {
  static const struct {
    const char* piece;
    int32_t value;
  } cases[] = {
      {"1G", 0x01},  {"G1", 0},   {"-1", -1},   {"-F", -15},  {" A", 0x0A},
      {"ff", 0xFF},  {"FF", 0xFF}, {"00", 0},   {"5E", 0x5E}, {"7", 7},
      {"", 0},       {"0x", 0},   {"+F", 0x0F}, {"ABC", 0},   {"\xD6\xD0", 0},  // 中 in GBK
      {"A\xD6", 0x0A},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexPairToByte(c.piece), c.value) << "piece \"" << c.piece << "\"";
  }
  // Only the low 8 bits become the address byte.
  EXPECT_EQ(MacFromTexts("-1", "-F", "1", "1", "1", "1")[0], 0xFF);
  EXPECT_EQ(MacFromTexts("-1", "-F", "1", "1", "1", "1")[1], 0xF1);
}

TEST(CutPieces, ByBytesOfTheJoinedText) {
  static const struct {
    const char* name;
    std::array<std::string, 6> texts;
    std::array<std::string, 6> pieces;
    MacAddress mac;
  } cases[] = {
      {"two digits each", {"00", "11", "22", "33", "44", "55"},
       {"00", "11", "22", "33", "44", "55"}, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
      {"one digit each", {"1", "2", "3", "4", "5", "6"},
       {"12", "34", "56", "", "", ""}, {0x12, 0x34, 0x56, 0, 0, 0}},
      {"all in the first", {"AABBCCDDEEFF", "0", "0", "0", "0", "0"},
       {"AA", "BB", "CC", "DD", "EE", "FF"}, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}},
      {"odd length leaves one byte", {"1", "2", "3", "4", "5", "678901"},
       {"12", "34", "56", "78", "90", "1"}, {0x12, 0x34, 0x56, 0x78, 0x90, 0x01}},
      {"double-byte character split", {"A", "\xD6\xD0", "B", "1", "2", "3"},
       {"A\xD6", "\xD0" "B", "12", "3", "", ""}, {0x0A, 0x00, 0x12, 0x03, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto& t = c.texts;
    EXPECT_EQ(CutPieces(t[0] + t[1] + t[2] + t[3] + t[4] + t[5]), c.pieces) << c.name;
    EXPECT_EQ(MacFromTexts(t[0], t[1], t[2], t[3], t[4], t[5]), c.mac) << c.name;
  }
}

TEST(WakePacket, SyncThenAddressSeventeenTimes) {
  const WakePacket packet = BuildWakePacket({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
  static const uint8_t kAddress[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  ASSERT_EQ(packet.size(), 108u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(packet[i], 0xFF) << "byte " << i;
  for (size_t i = 6; i < 108; ++i) {
    EXPECT_EQ(packet[i], kAddress[(i - 6) % 6]) << "byte " << i;
  }
}

TEST(SendWakeUp, AnyEmptyTextIsRefusedBeforeSending) {
  testing_support::FakeSystem system;
  for (int empty = 0; empty < 6; ++empty) {
    std::array<std::string, 6> t = {"00", "11", "22", "33", "44", "55"};
    t[empty].clear();
    const WakeResult r = SendWakeUp(system, t[0], t[1], t[2], t[3], t[4], t[5]);
    EXPECT_EQ(r.outcome, WakeResult::kInvalidEntry) << "empty text " << empty + 1;
    EXPECT_TRUE(r.status.ok());
  }
  EXPECT_TRUE(system.sent.empty());
}

TEST(SendWakeUp, SendsThePayloadToTheLimitedBroadcastAndSaysAFailure) {
  testing_support::FakeSystem system;
  const WakeResult sent = SendWakeUp(system, "00", "1a", "2B", "3C", "4D", "5E");
  EXPECT_EQ(sent.outcome, WakeResult::kSent);
  ASSERT_EQ(system.sent.size(), 1u);
  EXPECT_EQ(system.sent[0].to, 0xFFFFFFFFu);
  EXPECT_EQ(system.sent[0].port, kWakePort);
  const WakePacket expected = BuildWakePacket({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
  EXPECT_EQ(system.sent[0].payload, std::vector<uint8_t>(expected.begin(), expected.end()));

  system.sendResult = [](const testing_support::FakeSystem::Datagram&) {
    return platform::Status::Failure("sendto", "refused");
  };
  const WakeResult failed = SendWakeUp(system, "00", "1A", "2B", "3C", "4D", "5E");
  EXPECT_EQ(failed.outcome, WakeResult::kSendFailed);
  EXPECT_EQ(failed.status.reason(), "refused");
}

}  // namespace
