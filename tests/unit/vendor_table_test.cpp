// The vendor of a MAC from the IEEE registry's CSV files (a small copy in
// testdata/ieee/ with the real files' quirks: quoted commas, doubled
// quotes, an address over two lines, CR LF and LF, a prefix listed twice,
// UTF-8, blanks around a name), on both systems.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "mac_vendor/ieee_csv.h"
#include "mac_vendor/ieee_files.h"
#include "mac_vendor/vendor_table.h"

namespace {

const std::filesystem::path kIeeeFolder = std::filesystem::path(TOLVANE_TESTDATA) / "ieee";

TEST(VendorTable, LongestListedBlockNamesTheVendor) {
  const std::optional<mac_vendor::VendorTable> table = mac_vendor::LoadIeeeCsvFolder(kIeeeFolder);
  ASSERT_TRUE(table);
  static const struct {
    platform::MacAddress mac;
    std::string vendor;
    const char* why;
  } cases[] = {
      {{0x00, 0x00, 0x0C, 0x12, 0x34, 0x56}, "Cisco Systems, Inc", "MA-L, quoted comma"},
      {{0x70, 0xB3, 0xD5, 0xA2, 0x00, 0x01}, "Teleste Oy", "MA-M over its MA-L"},
      {{0x70, 0xB3, 0xD5, 0xA1, 0xF2, 0x34}, "Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale d'\xC3\x89lectronique",
       "MA-S over its MA-M and MA-L, UTF-8"},
      {{0x70, 0xB3, 0xD5, 0xB0, 0x00, 0x01}, "IEEE Registration Authority", "MA-L outside its longer blocks"},
      {{0x00, 0x50, 0xC2, 0x7D, 0x5F, 0xFF}, "DEUTA-WERKE GmbH", "IAB"},
      {{0x00, 0x1E, 0xFC, 0x00, 0x00, 0x01}, "JSC \"MASSA-K\"", "doubled quotes"},
      {{0x08, 0x00, 0x30, 0x00, 0x00, 0x01}, "NETWORK RESEARCH CORPORATION", "listed twice: the first stays"},
      {{0xBC, 0xF2, 0xAF, 0x00, 0x00, 0x01}, "devolo AG", "blanks around the name"},
      {{0x02, 0x00, 0xC6, 0x12, 0x00, 0x09}, "(locally administered)", "bit 0x02 of the first byte"},
      {{0xDA, 0xA1, 0x19, 0x01, 0x02, 0x03}, "(locally administered)", "a randomised phone address"},
      {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, "(unknown)", "nobody's prefix"},
      {{0x00, 0x50, 0xC2, 0x7D, 0x60, 0x00}, "(unknown)", "beside an IAB, no MA-L above it"},
  };
  for (const auto& c : cases) EXPECT_EQ(mac_vendor::VendorText(&*table, c.mac), c.vendor) << c.why;
}

// The entries of `text` fed `chunk` bytes at a time, as a file is read.
std::vector<std::tuple<unsigned, std::uint64_t, std::string>> EntriesInChunks(const std::string& text, size_t chunk) {
  std::vector<std::tuple<unsigned, std::uint64_t, std::string>> entries;
  mac_vendor::IeeeCsvReader reader([&](const mac_vendor::VendorEntry& e) { entries.emplace_back(e.bits, e.prefix, e.name); });
  for (size_t at = 0; at < text.size(); at += chunk) reader.Feed(std::string_view(text).substr(at, chunk));
  reader.Finish();
  return entries;
}

TEST(VendorTable, ARecordCutBetweenChunksIsReadWhole) {
  std::ifstream file(kIeeeFolder / "oui.csv", std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(file), {});
  const auto whole = EntriesInChunks(text, text.size());
  ASSERT_EQ(whole.size(), 6u);
  EXPECT_EQ(std::get<2>(whole[2]), "JSC \"MASSA-K\"");
  // Every cut: inside quotes, between a doubled quote, between CR and LF.
  for (size_t chunk = 1; chunk < 24; ++chunk) EXPECT_EQ(EntriesInChunks(text, chunk), whole) << chunk << " bytes a chunk";
}

TEST(VendorTable, WithoutTheFilesThereIsNoTableAndNoTextButTheLocalBit) {
  EXPECT_FALSE(mac_vendor::LoadIeeeCsvFolder(kIeeeFolder / "missing"));
  EXPECT_EQ(mac_vendor::VendorText(nullptr, {0x00, 0x00, 0x0C, 0x12, 0x34, 0x56}), "");
  // The bit needs no registry.
  EXPECT_EQ(mac_vendor::VendorText(nullptr, {0x02, 0x00, 0xC6, 0x12, 0x00, 0x09}), "(locally administered)");
}

}  // namespace
