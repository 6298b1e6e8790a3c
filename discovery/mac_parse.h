#pragma once
// Reading a hardware address from text, in the two ways the program takes
// one: the window's six byte fields (each piece as strtol base 16 reads it,
// anything accepted but an empty field) and the command line's spellings
// (strict: twelve hexadecimal digits, grouped as people write them). Both
// end in the same cut into byte pieces and the same conversion of a piece.
// Texts are bytes (code page 936 for the fields, ASCII for a spelling);
// lengths and offsets count bytes, never characters.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/mac_address.h"

namespace discovery {

using platform::MacAddress;

// The value of one piece as strtol base 16 reads it; 0 for a piece longer than
// 2 bytes and for the saturated results. The caller keeps the low 8 bits.
int32_t HexPairToByte(std::string_view piece);

// A text cut into pieces of at most 2 bytes at byte offsets 0, 2, ... 10 (a
// piece may hold half of a double-byte character; pieces past the end are
// empty).
std::array<std::string, 6> CutPieces(std::string_view joined);

// The address whose byte i is piece i's value, low 8 bits.
MacAddress MacFromPieces(const std::array<std::string, 6>& pieces);

// The six field texts a host row's MAC text fills: every '-' removed, then cut.
std::array<std::string, 6> MacFieldTexts(std::string_view macText);

// A MAC as the command line takes it, in either case: 00:11:22:33:44:55,
// 00-11-22-33-44-55, 0011.2233.4455 or 001122334455. Nothing else: a
// separator out of place, a mix of separators or a digit too many or too
// few is no address.
std::optional<MacAddress> ParseMacSpelling(std::string_view text);

// Whether one machine's card can have `mac`: not a group address (bit 0x01
// of the first byte, which the broadcast address has too), not all zeros.
bool IsMachineMac(const MacAddress& mac);

}  // namespace discovery
