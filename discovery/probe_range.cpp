// Subnet arithmetic and address conversions of the sweep (see probe_range.h).

#include "discovery/probe_range.h"

#include <bit>
#include <cstdint>

namespace discovery {

uint32_t NetToHost(uint32_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
  }
  return value;
}

uint32_t HostToNet(uint32_t value) { return NetToHost(value); }

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// One part of the address at `pos`; false when there is no number or it overflows 32 bits.
bool ParsePart(std::string_view text, size_t& pos, uint32_t& out) {
  if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
  unsigned base = 10;
  if (text[pos] == '0') {
    base = 8;
    ++pos;
    if (pos < text.size() && (text[pos] == 'x' || text[pos] == 'X')) {
      base = 16;
      ++pos;
    }
  }
  uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      break;
    }
    if (digit >= base) return false;
    value = value * base + digit;
    if (value > 0xFFFFFFFFu) return false;
  }
  out = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

uint32_t ParseInetAddr(std::string_view text) {
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  uint32_t parts[4] = {};
  size_t count = 0;
  size_t pos = 0;
  for (;;) {
    if (!ParsePart(text, pos, parts[count])) return kNone;
    ++count;
    if (pos < text.size() && text[pos] == '.') {
      if (count == 4) return kNone;
      ++pos;
      continue;
    }
    break;
  }
  if (pos < text.size() && !IsSpace(text[pos])) return kNone;

  // The last part fills all the bytes the earlier parts leave.
  uint32_t value = 0;
  switch (count) {
    case 1:
      value = parts[0];
      break;
    case 2:
      if (parts[0] > 0xFF || parts[1] > 0xFFFFFF) return kNone;
      value = parts[0] << 24 | parts[1];
      break;
    case 3:
      if (parts[0] > 0xFF || parts[1] > 0xFF || parts[2] > 0xFFFF) return kNone;
      value = parts[0] << 24 | parts[1] << 16 | parts[2];
      break;
    default:
      if (parts[0] > 0xFF || parts[1] > 0xFF || parts[2] > 0xFF || parts[3] > 0xFF) return kNone;
      value = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
      break;
  }
  return HostToNet(value);
}

ProbeRange ComputeProbeRange(uint32_t address, uint32_t mask) {
  ProbeRange range;
  range.mask = NetToHost(mask);
  range.first = NetToHost(address & mask) + 1u;
  range.count = static_cast<int32_t>(~range.mask - 1u);
  return range;
}

ProbeRange ComputeBlockRange(uint32_t address, uint32_t mask, uint32_t subnetMask) {
  const uint32_t blockMask = NetToHost(mask), ownMask = NetToHost(subnetMask);
  const uint32_t block = NetToHost(address) & blockMask;
  uint32_t first = block, last = block | ~blockMask;
  if (~ownMask > 1u) {
    const uint32_t subnet = NetToHost(address) & ownMask;
    if (first == subnet) ++first;
    if (last == (subnet | ~ownMask)) --last;
  }
  ProbeRange range;
  range.mask = blockMask;
  range.first = first;
  range.count = static_cast<int32_t>(last - first + 1u);
  return range;
}

}  // namespace discovery
