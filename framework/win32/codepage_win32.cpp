// Code page 936 conversions through the system's own tables
// (MultiByteToWideChar / WideCharToMultiByte with 936), so the texts read
// right whatever the Windows language; UTF-8 for names from the system.

#include "framework/codepage.h"
#include "framework/win32/win32_backend.h"

#include <cstddef>

namespace {

std::wstring ToWide(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return wide;
}

std::string FromWide(UINT codePage, std::wstring_view text) {
  if (text.empty()) return {};
  // UTF-8 takes no default character.
  const char* fallback = codePage == CP_UTF8 ? nullptr : "?";
  const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    fallback, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, fallback,
                      nullptr);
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

std::wstring Wide936(std::string_view bytes936) { return ToWide(936, bytes936); }
std::string Narrow936(std::wstring_view text) { return FromWide(936, OneUnitPerCharacter(text)); }
std::wstring WideUtf8(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
std::string NarrowUtf8(std::wstring_view text) { return FromWide(CP_UTF8, text); }

std::wstring WindowTextW(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string Utf8ToCp936(std::string_view utf8) { return Narrow936(WideUtf8(utf8)); }
std::string Cp936ToUtf8(std::string_view bytes936) { return NarrowUtf8(Wide936(bytes936)); }
std::string LocalToCp936(std::string_view local) { return Narrow936(ToWide(CP_ACP, local)); }
