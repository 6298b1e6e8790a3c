#pragma once
// Code page 936 (GBK) conversions for texts that do not start as 936 bytes:
// adapter names from the system (UTF-8), system error reasons (the locale's
// encoding), and readable UTF-8 in tests and message box records. The
// program's own texts are 936 bytes already. The backend implements these
// with the same conversion it uses at the toolkit boundary.

#include <string>
#include <string_view>

// Characters GBK cannot hold become '?'.
std::string Utf8ToCp936(std::string_view utf8);
// Byte sequences that are not GBK become U+FFFD.
std::string Cp936ToUtf8(std::string_view bytes936);
// A system text (an error reason, a file name) in the locale's encoding.
std::string LocalToCp936(std::string_view local);
