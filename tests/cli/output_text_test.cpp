// The output rule in every format: adapter names and vendor names as Linux
// and the registry's files may hand them over, with control characters
// and bytes of no UTF-8 character, written escaped and repaired.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "cli/console_out.h"
#include "cli/formats.h"
#include "cli/host_rows.h"
#include "mac_vendor/ieee_files.h"
#include "mac_vendor/vendor_table.h"
#include "tests/cli/string_console.h"
#include "text/utf8.h"

namespace fs = std::filesystem;

namespace {

using namespace std::string_literals;

TEST(OutputTextTest, NamesInEachFormat) {
  const struct {
    std::string name;   // an adapter's or a vendor's
    std::string text;   // its text and CSV field (quoting aside)
    std::string json;   // its JSON string, unquoted
  } cases[] = {
      {"e\x1b[31m\xff", "e\\x1b[31m?", "e\\u001b[31m?"},          // a colour sequence, then a stray byte
      {"\x1b]0;title\x07x", "\\x1b]0;title\\x07x", "\\u001b]0;title\\u0007x"},  // a terminal title
      {"a\x7f" "b", "a\\x7fb", "a\\u007fb"},                       // DEL
      {"a\xc2\x85" "b\xc2\x9b" "c", "a\\x85b\\x9bc", "a\\u0085b\\u009bc"},  // C1 as UTF-8: NEL, CSI
      {"a\x85" "b\x9b", "a?b?", "a?b?"},                           // C1 as raw bytes: no UTF-8
      {"a\xc2\xa0" "b", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},         // U+00A0, just past C1, is text
      {"a\tb\r\nc", "a\\x09b\\x0d\\x0ac", "a\\tb\\r\\nc"},         // tab and line ends
      {"a\0b"s, "a\\x00b", "a\\u0000b"},
      {"网卡\xe5\x8d", "网卡??", "网卡??"},                         // a character cut at the end
      {"\xc0\xaf\xed\xa0\x80", "?????", "?????"},                  // an overlong '/', a surrogate
      {"以太网 2", "以太网 2", "以太网 2"},
      {"Société Générale d'Électronique", "Société Générale d'Électronique", "Société Générale d'Électronique"},
      {"C:\\dev\\x1b", "C:\\dev\\x1b", "C:\\\\dev\\\\x1b"},        // a backslash is text, not an escape
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    EXPECT_EQ(cli::RecordLine(cli::Format::kText, {{"name", c.name}, {"b", "1"}}), c.text + "\t1");
    EXPECT_EQ(cli::RecordLine(cli::Format::kCsv, {{"name", c.name}, {"b", "1"}}), c.text + ",1");
    const std::string json = cli::RecordLine(cli::Format::kJson, {{"name", c.name}});
    EXPECT_EQ(json, "{\"name\":\"" + c.json + "\"}");
    EXPECT_TRUE(Utf8Valid(json));
  }
}

TEST(OutputTextTest, CsvQuotesWhatItMustAfterTheRule) {
  const struct {
    std::string value, csv;
  } cases[] = {
      {"Cisco Systems, Inc", "\"Cisco Systems, Inc\""},
      {"JSC \"MASSA-K\"", "\"JSC \"\"MASSA-K\"\"\""},
      {"a\nb", "a\\x0ab"},  // no line end is left to quote
      {"\x1b,", "\"\\x1b,\""},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::RecordLine(cli::Format::kCsv, {{"v", c.value}}), c.csv) << c.value;
}

TEST(OutputTextTest, MessagesAndTheProgressLineEchoNamesUnderTheRule) {
  testing_support::StringConsole console;
  {
    cli::Output out(console);
    out.Message("no adapter 'e\x1b[31m\xff'");
    out.Progress("on e\x1b[31m\xff");
  }
  EXPECT_EQ(console.err.substr(0, console.err.find('\r')), "tolvane-cli: no adapter 'e\\x1b[31m?'\n");
  EXPECT_NE(console.err.find("\ron e\\x1b[31m?"), std::string::npos) << console.err;
  EXPECT_EQ(console.err.find('\x1b'), std::string::npos) << console.err;
}

// A registry file with a hostile name reaches a listing's JSON repaired.
TEST(OutputTextTest, AVendorNameOfNoUtf8IsRepairedInJson) {
  const fs::path folder = fs::temp_directory_path() / ("tolvane-vendor-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  {
    std::ofstream(folder / "oui.csv", std::ios::binary)
        << "Registry,Assignment,Organization Name,Organization Address\n"
           "MA-L,00000C,Evil\xff\x1b[2J Corp\xe5\x8d,Nowhere\n";
  }
  const std::optional<mac_vendor::VendorTable> table = mac_vendor::LoadIeeeCsvFolder(folder);
  fs::remove_all(folder);
  ASSERT_TRUE(table);
  const std::string_view vendor = mac_vendor::VendorText(&*table, {0x00, 0x00, 0x0C, 0x12, 0x34, 0x56});
  ASSERT_EQ(vendor, "Evil\xff\x1b[2J Corp\xe5\x8d");  // the table keeps the bytes; the output repairs them
  const hostlist::HostEntry row{"198.18.0.5", "00-00-0C-12-34-56"};
  const std::string json = cli::HostRowLine(cli::Format::kJson, row, vendor);
  EXPECT_EQ(json, "{\"address\":\"198.18.0.5\",\"mac\":\"00-00-0C-12-34-56\",\"vendor\":\"Evil?\\u001b[2J Corp??\"}");
  EXPECT_TRUE(Utf8Valid(json));
}

}  // namespace
