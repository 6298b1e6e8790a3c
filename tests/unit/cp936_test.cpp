#include "text/cp936.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "res/strings936.h"
#include "text/utf8.h"

namespace {

struct Texts {
  const char* utf8;
  const char* bytes936;
};

// Texts both ways, with the bytes Windows' code page 936 has for them.
TEST(Cp936, ConvertsBothWays) {
  static const Texts cases[] = {
      {"", ""},
      {"eth0 198.18.0.1\t~", "eth0 198.18.0.1\t~"},
      {"网卡0", "\xCD\xF8\xBF\xA8" "0"},
      {"探测完毕", "\xCC\xBD\xB2\xE2\xCD\xEA\xB1\xCF"},
      {"€", "\x80"},  // Windows' own reading of 0x80
      {"·—", "\xA1\xA4\xA1\xAA"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp936(c.utf8), c.bytes936) << c.utf8;
    EXPECT_EQ(Cp936ToUtf8(c.bytes936), c.utf8) << c.utf8;
  }
}

// One '?' for each character GBK lacks and for each byte of no character.
TEST(Cp936, WhatGbkCannotHoldIsOneQuestionMarkEach) {
  static const Texts cases[] = {
      {"ñ0", "?0"},
      {"a\xF0\x9F\x98\x80" "0", "a?0"},  // U+1F600, beyond the BMP
      {"\xF0\x9F\x98\x80\xE2\x98\x83", "??"},
      {"a\xFF" "b", "a?b"},
      {"\x80网", "?\xCD\xF8"},  // a stray continuation byte
      {"\xE7\xBD" "0", "??0"},  // "网" cut short
      {"\xE7\xBD", "??"},
      {"\xED\xA0\x80", "???"},  // a surrogate
      {"\xC0\xAF", "??"},  // an overlong '/'
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp936(c.utf8), c.bytes936) << c.bytes936;
}

TEST(Cp936, BytesOfNoGbkCharacterAreReplacementCharacters) {
  static const Texts cases[] = {
      {"\uFFFD", "\x81"},  // a lead byte at the end
      {"a\uFFFD", "a\xCD"},
      {"\uFFFD b", "\x81 b"},  // a lead byte before a byte that cannot follow it
      {"网\uFFFD\x7F卡", "\xCD\xF8\x81\x7F\xBF\xA8"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp936ToUtf8(c.bytes936), c.utf8) << c.utf8;
}

TEST(Cp936, LocalAsciiPassesUnchanged) { EXPECT_EQ(LocalToCp936("Permission denied"), "Permission denied"); }

// The build converts res/strings.txt on its own (res/gen_strings.cmake);
// both must give the same bytes.
TEST(Cp936, AgreesWithTheGeneratedTexts) {
  EXPECT_EQ(std::string(res::str::kWakeButton), Utf8ToCp936("唤醒"));
  EXPECT_EQ(Cp936ToUtf8(res::str::kBusyMessage), "正在探测......\n请等待结束");
}

// Each thread converts with a converter of its own: a shared one mixes up
// the texts of calls that overlap.
TEST(Cp936, ThreadsConvertAtTheSameTime) {
  std::string utf8, bytes936, back;
  for (int i = 0; i < 200; ++i) {
    utf8 += "探测完毕ñ";
    bytes936 += "\xCC\xBD\xB2\xE2\xCD\xEA\xB1\xCF?";
    back += "探测完毕?";
  }
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < wrong.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        if (Utf8ToCp936(utf8) != bytes936) ++wrong[t];
        if (Cp936ToUtf8(bytes936) != back) ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(Utf8, ValidOnlyForWellFormedText) {
  static const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"网卡0", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
      {"\xE7\xBD", false},
      {"\xBD", false},
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xC0\xAF", false},
      {"\xE0\x80\xAF", false},
      {"\xF0\x80\x80\xAF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Valid(c.text), c.valid) << c.text;
}

TEST(Utf8, TruncatingNeverCutsACharacter) {
  static const struct {
    const char* text;
    size_t maxBytes;
    const char* kept;
  } cases[] = {
      {"网卡0", 0, ""},
      {"网卡0", 2, ""},
      {"网卡0", 3, "网"},
      {"网卡0", 5, "网"},
      {"网卡0", 6, "网卡"},
      {"网卡0", 7, "网卡0"},
      {"网卡0", 100, "网卡0"},
      {"a\xF0\x9F\x98\x80", 4, "a"},
      {"a\xF0\x9F\x98\x80", 5, "a\xF0\x9F\x98\x80"},
      {"\xFF\xE7\xBD", 2, "\xFF\xE7"},  // bytes of no character are units of their own
  };
  for (const auto& c : cases) EXPECT_EQ(TruncateUtf8(c.text, c.maxBytes), c.kept) << c.text << " " << c.maxBytes;
}

}  // namespace
