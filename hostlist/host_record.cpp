// Encoding and decoding of the host file's 34-byte record (see host_record.h).

#include "hostlist/host_record.h"

#include <algorithm>
#include <cstring>

namespace hostlist {
namespace {

// Copies `text` up to its first zero byte and at most `limit` bytes; the
// destination is already zeroed, which gives the trailing zero bytes.
void CopyField(char* dst, std::size_t limit, std::string_view text) {
  text = text.substr(0, std::min(text.find('\0'), limit));
  std::memcpy(dst, text.data(), text.size());
}

std::string ReadField(const char* field, std::size_t size) {
  const void* zero = std::memchr(field, 0, size);
  std::size_t len = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : size;
  return std::string(field, len);
}

}  // namespace

HostRecord EncodeHostRecord(std::string_view address, std::string_view mac) {
  HostRecord record{};
  CopyField(record.address, sizeof record.address - 1, address);
  CopyField(record.mac, sizeof record.mac - 1, mac);
  return record;
}

HostEntry DecodeHostRecord(const HostRecord& record) {
  return {ReadField(record.address, sizeof record.address),
          ReadField(record.mac, sizeof record.mac)};
}

}  // namespace hostlist
