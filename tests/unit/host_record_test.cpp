// The host file's 34-byte record: field layout on encoding and the zero-byte
// rules on decoding.

#include "hostlist/host_record.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using hostlist::DecodeHostRecord;
using hostlist::EncodeHostRecord;
using hostlist::HostRecord;

namespace {

std::string Bytes(const HostRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

}  // namespace

TEST(HostRecord, EncodesFieldsZeroPadded) {
  static const struct {
    const char* name;
    std::string address, mac;
    std::string expected;  // all 34 bytes
  } cases[] = {
      {"example row", "192.168.1.9", "00-11-22-33-44-99",
       std::string("192.168.1.9\0\0\0\0\0", 16) + std::string("00-11-22-33-44-99\0", 18)},
      {"15-character address keeps byte 15 zero", "192.168.100.200", "00-11-22-33-44-55",
       std::string("192.168.100.200\0", 16) + std::string("00-11-22-33-44-55\0", 18)},
      {"longer texts are cut, last byte of each field stays zero", "1234567890ABCDEFGH",
       "00-11-22-33-44-55-66",
       std::string("1234567890ABCDE\0", 16) + std::string("00-11-22-33-44-55\0", 18)},
      {"empty texts give a zero record", "", "", std::string(34, '\0')},
      {"a text ends at its first zero byte", std::string("1.2\0.3", 6), std::string("AB\0CD", 5),
       std::string("1.2", 3) + std::string(13, '\0') + "AB" + std::string(16, '\0')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Bytes(EncodeHostRecord(c.address, c.mac)), c.expected) << c.name;
  }
}

TEST(HostRecord, DecodesEachTextUpToItsFirstZeroOrTheRecordsEnd) {
  static const struct {
    const char* name;
    std::string bytes;  // 34 bytes
    std::string address, mac;
  } cases[] = {
      {"bytes after the first zero are ignored",
       std::string("10.0.0.1\0garbage", 16) + std::string("AA-BB\0junkjunkjunk", 18), "10.0.0.1",
       "AA-BB"},
      {"no zero byte anywhere: the address runs on through the MAC to the record's end",
       std::string(16, 'A') + std::string(18, 'B'), std::string(16, 'A') + std::string(18, 'B'),
       std::string(18, 'B')},
      {"an address without a zero byte stops at the MAC's first zero",
       "192.168.100.2001" + std::string("AA-BB\0junkjunkjun", 18), "192.168.100.2001AA-BB", "AA-BB"},
      {"an address without a zero byte before an empty MAC", std::string(16, '9') + std::string(18, '\0'),
       std::string(16, '9'), ""},
      {"empty fields", std::string(34, '\0'), "", ""},
      {"high bytes are kept as they are (code page 936)",
       std::string("\xc4\xe3\xba\xc3\0", 5) + std::string(11, 'x') + std::string(18, '\xff'),
       "\xc4\xe3\xba\xc3", std::string(18, '\xff')},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.bytes.size(), 34u) << c.name;
    HostRecord record;
    std::memcpy(&record, c.bytes.data(), sizeof record);
    hostlist::HostEntry entry = DecodeHostRecord(record);
    EXPECT_EQ(entry.address, c.address) << c.name;
    EXPECT_EQ(entry.mac, c.mac) << c.name;
  }
}
