#pragma once
// One row of the host file "IP_MAC.DAT": the row's address text and MAC text
// in two fixed, zero-padded fields, 34 bytes, no header or count around them.
// Texts are code page 936 bytes (in practice ASCII digits, dots and dashes).

#include <cstddef>
#include <string>
#include <string_view>

namespace hostlist {

struct HostRecord {
  char address[16];  // bytes 0-15: at most 15 text bytes, then zeros
  char mac[18];      // bytes 16-33: at most 17 text bytes, then zeros
};
static_assert(sizeof(HostRecord) == 34, "the host file's record is 34 bytes");

inline constexpr std::size_t kHostRecordSize = sizeof(HostRecord);

// The two texts of one host row.
struct HostEntry {
  std::string address;
  std::string mac;
};

// A zeroed record holding each text up to its first zero byte, cut to 15 and
// 17 bytes, so bytes 15 and 33 are always zero.
HostRecord EncodeHostRecord(std::string_view address, std::string_view mac);

// Each text from the start of its field up to the first zero byte at or after
// it, or the end of the record: an address field without a zero byte runs on
// into the MAC field's bytes. Never reads past the record.
HostEntry DecodeHostRecord(const HostRecord& record);

}  // namespace hostlist
