#pragma once
// Code page 936 (GBK, as Windows defines it) for texts that do not start as
// 936 bytes: adapter names from the system (UTF-8), system error reasons
// (the locale's encoding), and readable UTF-8 for the command line, tests
// and message box records. The program's own texts are 936 bytes already.
// One converter per system: the C library's iconv, or Windows' code page
// tables. Safe to call from any thread.

#include <string>
#include <string_view>

// Each character GBK cannot hold, beyond the BMP too, becomes one '?', and
// so does each byte that belongs to no well-formed UTF-8 character.
std::string Utf8ToCp936(std::string_view utf8);
// Each byte that starts no GBK character becomes U+FFFD.
std::string Cp936ToUtf8(std::string_view bytes936);
// A system text (an error reason, a file name) in the locale's encoding:
// UTF-8 on Linux, as Qt 6 assumes too; the ANSI code page on Windows.
std::string LocalToCp936(std::string_view local);
// The same text as UTF-8, for the command line, which writes UTF-8 whatever
// the locale (on Linux it is that already).
std::string LocalToUtf8(std::string_view local);
