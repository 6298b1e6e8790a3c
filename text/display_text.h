#pragma once
// The one rule for text from outside (adapter names, vendor names, file
// names, and host names a LAN announces) on its way to a terminal or a
// file: no control character and no byte of no UTF-8 character is written
// raw. A control character is written in the escape the format chooses;
// a byte that belongs to no well-formed character becomes '?'; whole
// characters are kept whole.

#include <string>
#include <string_view>

// C0 (U+0000..U+001F), DEL (U+007F) and C1 (U+0080..U+009F): what a
// terminal may take as a command rather than as text.
bool IsControlCharacter(char32_t codePoint);

// How a format writes the control character `codePoint`.
using ControlEscape = std::string (*)(char32_t codePoint);
// "\x1b": a backslash, 'x' and the code point in two lowercase hex digits.
std::string HexEscape(char32_t codePoint);

// `text` under the rule, control characters written by `escape`.
std::string DisplayText(std::string_view text, ControlEscape escape = HexEscape);
