// text/cp936.h and text/win32/utf16.h through Windows' own code page tables
// (MultiByteToWideChar / WideCharToMultiByte with 936), so the texts read
// the same whatever the Windows language.

#include "text/cp936.h"
#include "text/win32/utf16.h"

#include <windows.h>

#include <climits>
#include <cstddef>

#include "text/utf8.h"

namespace {

// `bytes` of `codePage` in `wide`; false when `flags` holds
// MB_ERR_INVALID_CHARS and a sequence is not of the code page.
bool ToWide(UINT codePage, DWORD flags, std::string_view bytes, std::wstring& wide) {
  wide.clear();
  if (bytes.empty()) return true;
  if (bytes.size() > INT_MAX) return false;
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<size_t>(n));
  return MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), n) == n;
}

std::wstring ToWide(UINT codePage, std::string_view bytes) {
  std::wstring wide;
  ToWide(codePage, 0, bytes, wide);
  return wide;
}

std::string FromWide(UINT codePage, std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  // 936 makes a '?' of what it lacks, not a look-alike from Windows'
  // best-fit tables (Wine has none, so only Windows would differ). Only 936
  // is asked: UTF-8, which the ANSI code page may be too, takes neither the
  // flag nor a default character.
  const bool cp936 = codePage == 936;
  const DWORD flags = cp936 ? WC_NO_BEST_FIT_CHARS : 0;
  const char* fallback = cp936 ? "?" : nullptr;
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, fallback, nullptr);
  if (n <= 0) return {};
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), size, bytes.data(), n, fallback, nullptr);
  return bytes;
}

// Code page 936 holds nothing beyond the BMP, and the system would make a
// '?' of each half of a surrogate pair: one character becomes one '?'.
std::wstring OneUnitPerCharacter(std::wstring_view text) {
  std::wstring units;
  units.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const bool pair = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]);
    units.push_back(pair ? L'?' : text[i]);
    if (pair) ++i;
  }
  return units;
}

}  // namespace

std::wstring Wide936(std::string_view bytes936) {
  std::wstring wide;
  if (ToWide(936, MB_ERR_INVALID_CHARS, bytes936, wide)) return wide;
  // Somewhere a sequence is not GBK: character by character, where the
  // system alone would put its own default character in. Only the byte that
  // starts no character is replaced, as the iconv converter does.
  wide.clear();
  std::wstring one;
  for (size_t at = 0; at < bytes936.size();) {
    const bool lead = at + 1 < bytes936.size() && IsDBCSLeadByteEx(936, static_cast<BYTE>(bytes936[at]));
    const size_t length = lead ? 2 : 1;
    if (ToWide(936, MB_ERR_INVALID_CHARS, bytes936.substr(at, length), one)) {
      wide += one;
      at += length;
    } else {
      wide += L'\xFFFD';
      ++at;
    }
  }
  return wide;
}

std::string Narrow936(std::wstring_view text) { return FromWide(936, OneUnitPerCharacter(text)); }
std::wstring WideUtf8(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
std::string NarrowUtf8(std::wstring_view text) { return FromWide(CP_UTF8, text); }
std::wstring WideAnsi(std::string_view ansi) { return ToWide(CP_ACP, ansi); }
std::string NarrowAnsi(std::wstring_view text) { return FromWide(CP_ACP, text); }

// Bytes of no character become '?' first: the system would make U+FFFD of
// them, by rules of its own, and 936 a '?' of each of those.
std::string Utf8ToCp936(std::string_view utf8) { return Narrow936(WideUtf8(ReplaceInvalidUtf8(utf8, '?'))); }
std::string Cp936ToUtf8(std::string_view bytes936) { return NarrowUtf8(Wide936(bytes936)); }
std::string LocalToCp936(std::string_view local) { return Narrow936(WideAnsi(local)); }
std::string LocalToUtf8(std::string_view local) { return NarrowUtf8(WideAnsi(local)); }
