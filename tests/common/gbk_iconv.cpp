// tests/common/gbk.h through the C library's iconv.

#include "tests/common/gbk.h"

#include <iconv.h>

#include <cstddef>

// Converts the whole text in one iconv call, and returns an empty string when the converter cannot
// be opened or the call fails.
std::string Gbk(const char* utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in(utf8), out(in.size() * 2 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  const size_t rc = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return {};
  // Three input bytes make a 10-byte buffer; if 8 stay unused, 2 are kept.
  out.resize(out.size() - room);
  return out;
}
