// text/cp936.h through the C library's iconv. "CP936" is glibc's name for
// Windows' code page; glibc reads it with its GBK table, which holds 0x80
// as the euro sign as Windows does. GB18030 would not do: it encodes every
// character, where 936 has to make a '?' of what it lacks.

#include "text/cp936.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "text/utf8.h"

namespace {

constexpr const char* kCp936 = "CP936";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// One conversion direction. An iconv_t keeps state between calls and must
// not be shared by threads; each thread keeps its own, since opening one
// for each text would cost more than converting a list cell.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (m_cd != kNone) iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // `in` converted; where a piece cannot be, `substitute` stands for it and
  // the conversion goes on after `skip(rest)` bytes (at least one). A C
  // library without the code page converts ASCII only.
  template <typename Skip>
  std::string Convert(std::string_view in, std::string_view substitute, Skip skip) {
    std::string out;
    out.reserve(in.size() * 3 / 2);
    if (m_cd != kNone) iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // from the initial state
    char* src = const_cast<char*>(in.data());  // iconv's interface; it does not write there
    size_t left = in.size();
    while (left > 0) {
      char buffer[512];
      char* dst = buffer;
      size_t room = sizeof buffer;
      const size_t result = m_cd != kNone ? iconv(m_cd, &src, &left, &dst, &room) : static_cast<size_t>(-1);
      const int error = m_cd != kNone ? errno : EBADF;
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (result != static_cast<size_t>(-1) || error == E2BIG) continue;
      // EILSEQ, or EINVAL: a sequence cut short at the end, which nothing
      // will complete; anything else the same way, so the loop always moves.
      size_t step = 1;
      if (static_cast<unsigned char>(*src) < 0x80) {
        out += *src;
      } else {
        out += substitute;
        step = std::clamp<size_t>(skip(std::string_view(src, left)), 1, left);
      }
      src += step;
      left -= step;
    }
    return out;
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  iconv_t m_cd;
};

bool Ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string Utf8ToCp936(std::string_view utf8) {
  // Most texts are addresses and names in ASCII, which 936 keeps as it is.
  if (Ascii(utf8)) return std::string(utf8);
  thread_local Converter converter(kCp936, "UTF-8");
  // Bytes of no character become '?' first, so iconv only meets whole
  // characters, and one it cannot convert is one '?'.
  return converter.Convert(ReplaceInvalidUtf8(utf8, '?'), "?", Utf8SequenceLength);
}

std::string Cp936ToUtf8(std::string_view bytes936) {
  if (Ascii(bytes936)) return std::string(bytes936);
  thread_local Converter converter("UTF-8", kCp936);
  // Only the byte that starts no character is replaced: a following ASCII
  // byte is a character of its own again.
  return converter.Convert(bytes936, kReplacementCharacter, [](std::string_view) { return size_t{1}; });
}

std::string LocalToCp936(std::string_view local) { return Utf8ToCp936(local); }
std::string LocalToUtf8(std::string_view local) { return std::string(local); }
