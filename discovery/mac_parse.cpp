// Reading a hardware address from text (see mac_parse.h).

#include "discovery/mac_parse.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace discovery {

int32_t HexPairToByte(std::string_view piece) {
  if (piece.size() > 2) return 0;
  char buf[3] = {0, 0, 0};
  std::memcpy(buf, piece.data(), piece.size());
  // strtol's long is 64 bits here; the saturated values of a 32-bit long
  // are LONG_MAX/LONG_MIN there, and a 2-byte piece never reaches them.
  const long value = std::strtol(buf, nullptr, 16);
  if (value == 0 || value == LONG_MAX || value == LONG_MIN) return 0;
  return static_cast<int32_t>(value);
}

std::array<std::string, 6> CutPieces(std::string_view joined) {
  std::array<std::string, 6> pieces;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const size_t at = i * 2;
    if (at < joined.size()) pieces[i] = std::string(joined.substr(at, 2));
  }
  return pieces;
}

MacAddress MacFromPieces(const std::array<std::string, 6>& pieces) {
  MacAddress mac{};
  for (size_t i = 0; i < mac.size(); ++i) mac[i] = static_cast<uint8_t>(HexPairToByte(pieces[i]) & 0xFF);
  return mac;
}

std::array<std::string, 6> MacFieldTexts(std::string_view macText) {
  std::string digits;
  digits.reserve(macText.size());
  for (char c : macText)
    if (c != '-') digits += c;
  return CutPieces(digits);
}

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The twelve digits of `text` when every `group`-th digit but the last is
// followed by `separator` and nothing else is there; empty otherwise.
std::string DigitsOf(std::string_view text, size_t group, char separator) {
  const size_t separators = separator ? 12 / group - 1 : 0;
  if (text.size() != 12 + separators) return {};
  std::string digits;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool separatorHere = separator && (i + 1) % (group + 1) == 0;
    if (separatorHere) {
      if (text[i] != separator) return {};
    } else {
      if (!IsHexDigit(text[i])) return {};
      digits += text[i];
    }
  }
  return digits;
}

}  // namespace

std::optional<MacAddress> ParseMacSpelling(std::string_view text) {
  static const struct {
    size_t group;
    char separator;
  } kSpellings[] = {{2, ':'}, {2, '-'}, {4, '.'}, {12, 0}};
  for (const auto& spelling : kSpellings) {
    const std::string digits = DigitsOf(text, spelling.group, spelling.separator);
    // Checked hexadecimal pairs read exactly as the fields read them.
    if (!digits.empty()) return MacFromPieces(CutPieces(digits));
  }
  return std::nullopt;
}

bool IsMachineMac(const MacAddress& mac) {
  const bool zero = std::all_of(mac.begin(), mac.end(), [](uint8_t b) { return b == 0; });
  return !zero && (mac[0] & 0x01) == 0;
}

}  // namespace discovery
