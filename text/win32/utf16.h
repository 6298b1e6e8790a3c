#pragma once
// Windows only: the UTF-16 side of the code page conversions, for the
// Win32 window backend (whose W calls take UTF-16) and the Windows OS layer.
// The same conversions as text/cp936.h, which goes through these.

#include <string>
#include <string_view>

// Each byte that starts no GBK character becomes U+FFFD.
std::wstring Wide936(std::string_view bytes936);
// Each character GBK cannot hold, beyond the BMP too, becomes one '?'.
std::string Narrow936(std::wstring_view text);
// Each byte of no UTF-8 character becomes U+FFFD, as the system decides.
std::wstring WideUtf8(std::string_view utf8);
std::string NarrowUtf8(std::wstring_view text);
// The ANSI code page (the A functions' texts, the system's messages).
std::wstring WideAnsi(std::string_view ansi);
std::string NarrowAnsi(std::wstring_view text);
