// Encoding and decoding of the host file's 34-byte record (see host_record.h).

#include "hostlist/host_record.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace hostlist {
namespace {

// Copies `text` up to its first zero byte and at most `limit` bytes; the
// destination is already zeroed, which gives the trailing zero bytes.
void CopyField(char* dst, std::size_t limit, std::string_view text) {
  text = text.substr(0, std::min(text.find('\0'), limit));
  std::memcpy(dst, text.data(), text.size());
}

// A text is read as a C string from its field's offset, but never past the
// record's last byte.
std::string ReadText(const HostRecord& record, std::size_t offset) {
  const char* bytes = reinterpret_cast<const char*>(&record);
  const char* start = bytes + offset;
  const std::size_t room = sizeof record - offset;
  const void* zero = std::memchr(start, 0, room);
  std::size_t len = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - start) : room;
  return std::string(start, len);
}

}  // namespace

HostRecord EncodeHostRecord(std::string_view address, std::string_view mac) {
  HostRecord record{};
  CopyField(record.address, sizeof record.address - 1, address);
  CopyField(record.mac, sizeof record.mac - 1, mac);
  return record;
}

HostEntry DecodeHostRecord(const HostRecord& record) {
  return {ReadText(record, offsetof(HostRecord, address)), ReadText(record, offsetof(HostRecord, mac))};
}

}  // namespace hostlist
