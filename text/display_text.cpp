// The output rule for outside text (see display_text.h).

#include "text/display_text.h"

#include <cstdio>

#include "text/utf8.h"

bool IsControlCharacter(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

std::string HexEscape(char32_t codePoint) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(codePoint));
  return escaped;
}

namespace {

// The code point of the well-formed character `sequence` when it is one of
// one or two bytes, the only lengths a control character has; else none.
char32_t ShortCodePoint(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead;
  if (sequence.size() == 2) return (char32_t{lead} & 0x1F) << 6 | (static_cast<unsigned char>(sequence[1]) & 0x3F);
  return 0x10FFFF + 1;
}

}  // namespace

std::string DisplayText(std::string_view text, ControlEscape escape) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8SequenceLength(text.substr(at));
    if (length == 0) {
      out += '?';
      ++at;
      continue;
    }
    const std::string_view character = text.substr(at, length);
    if (const char32_t codePoint = ShortCodePoint(character); IsControlCharacter(codePoint)) {
      out += escape(codePoint);
    } else {
      out += character;
    }
    at += length;
  }
  return out;
}
