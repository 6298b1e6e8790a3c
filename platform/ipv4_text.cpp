// Strict dotted-quad IPv4 text (see ipv4_text.h).

#include "platform/ipv4_text.h"

#include <cstdio>

namespace platform {

std::optional<uint32_t> ParseDottedQuad(std::string_view text) {
  uint32_t value = 0;
  size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos >= text.size() || text[pos] != '.') return std::nullopt;
      ++pos;
    }
    const size_t start = pos;
    unsigned number = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3)
      number = number * 10 + static_cast<unsigned>(text[pos++] - '0');
    if (pos == start || number > 255) return std::nullopt;
    value = value << 8 | number;
  }
  if (pos != text.size()) return std::nullopt;
  return value;
}

std::string DottedQuadText(uint32_t hostOrder) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", hostOrder >> 24, (hostOrder >> 16) & 0xFF,
                (hostOrder >> 8) & 0xFF, hostOrder & 0xFF);
  return text;
}

}  // namespace platform
