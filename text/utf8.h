#pragma once
// UTF-8 as it is checked and cut, without converting it: texts handed on
// whole must stay whole characters.

#include <cstddef>
#include <string>
#include <string_view>

// The length (1 to 4) of the well-formed character that `text` starts with,
// or 0 when it starts with none: a stray continuation byte, an overlong
// form, a surrogate, a value beyond U+10FFFF, a character cut short, or
// nothing at all.
size_t Utf8SequenceLength(std::string_view text);
bool Utf8Valid(std::string_view text);
// `text` with each byte that belongs to no well-formed character replaced
// by `replacement`.
std::string ReplaceInvalidUtf8(std::string_view text, char replacement);
// The longest start of `text` of at most `maxBytes` bytes that does not end
// inside a character.
std::string_view TruncateUtf8(std::string_view text, size_t maxBytes);
