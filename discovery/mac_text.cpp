// Formats a hardware address as the 17-character MAC text.

#include "discovery/mac_text.h"

#include <cstddef>
#include <cstdint>

namespace discovery {

std::string FormatMacText(const platform::MacAddress& mac) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(17);
  for (size_t i = 0; i < mac.size(); ++i) {
    if (i != 0) text += '-';
    text += kHex[mac[i] >> 4];
    text += kHex[mac[i] & 0x0F];
  }
  return text;
}

}  // namespace discovery
