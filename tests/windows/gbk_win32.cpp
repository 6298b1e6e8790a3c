// tests/common/gbk.h through the system's code page tables.

#include "tests/common/gbk.h"

#include <windows.h>

#include <cstddef>

std::string Gbk(const char* utf8) {
  std::wstring wide(std::char_traits<char>::length(utf8) + 1, L'\0');
  const int chars = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), static_cast<int>(wide.size()));
  if (chars <= 0) return {};
  std::string out(static_cast<size_t>(chars) * 2 + 4, '\0');
  BOOL lost = FALSE;
  const int bytes = WideCharToMultiByte(936, 0, wide.data(), -1, out.data(), static_cast<int>(out.size()), nullptr, &lost);
  // A character that code page 936 lacks sets lost, and the whole result is then empty rather than
  // text with a substitute in it. UTF-8 that is not valid has already returned empty above.
  if (bytes <= 0 || lost) return {};
  out.resize(static_cast<size_t>(bytes) - 1);  // without the terminating zero
  return out;
}
