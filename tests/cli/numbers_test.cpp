// Numbers on the command line, on both systems: a value past 32 bits is out
// of range, never the value it would wrap to in a 32-bit long (Windows'
// long: 4294967301 would be 5). Every command case ends in a usage error
// before anything could be sent or swept, even where the number were taken:
// each wake names a target that is no target, and the one adapter probe
// sees has another subnet; only the message tells the two apart.

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "tests/cli/string_console.h"
#include "tests/common/fake_system.h"

namespace {

TEST(NumbersTest, ParseNumberTakesOnlyDecimalsInRange) {
  const struct {
    const char* text;
    long low, high;
    std::optional<long> value;
  } cases[] = {
      {"5", 1, 1000, 5},
      {"1000", 1, 1000, 1000},
      {"0", 0, 3600000, 0},
      {"0005", 1, 1000, 5},
      {"1001", 1, 1000, std::nullopt},
      {"0", 1, 1000, std::nullopt},
      {"4294967301", 1, 1000, std::nullopt},    // 2^32 + 5
      {"4294972346", 1, 65535, std::nullopt},   // 2^32 + 5050
      {"4294967297", 1, 86400, std::nullopt},   // 2^32 + 1
      {"4294967320", 0, 32, std::nullopt},      // 2^32 + 24
      {"2147483648", 0, 2147483647, std::nullopt},
      {"9999999999", 0, 2147483647, std::nullopt},
      {"2147483647", 0, 2147483647, 2147483647},
      {"18446744073709551621", 1, 1000, std::nullopt},  // 2^64 + 5
      {"", 0, 10, std::nullopt},
      {"-1", -5, 10, std::nullopt},
      {"+1", 0, 10, std::nullopt},
      {"1 ", 0, 10, std::nullopt},
      {"0x10", 0, 100, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cli::ParseNumber(c.text, c.low, c.high), c.value) << "'" << c.text << "' in [" << c.low << ", " << c.high << "]";
}


TEST(NumbersTest, ValuesPast32BitsAreUsageErrors) {
  const struct {
    std::vector<std::string> args;
    const char* said;  // in the first line of stderr
  } cases[] = {
      {{"wake", "--count", "4294967301", "00:11:22:33:44:55", "no-target"},
       "--count wants a number from 1 to 1000, not '4294967301'"},
      {{"wake", "--port", "4294972346", "00:11:22:33:44:55", "no-target"},
       "--port wants a number from 1 to 65535, not '4294972346'"},
      {{"wake", "--interval", "4294967396", "00:11:22:33:44:55", "no-target"}, "--interval wants milliseconds"},
      {{"wake", "--wait", "4294967297", "--ip", "198.18.0.9", "00:11:22:33:44:55", "no-target"}, "--wait wants seconds"},
      {{"probe", "198.18.0.0/4294967320"}, "'198.18.0.0/4294967320' is no CIDR"},
  };
  testing_support::FakeSystem system;
  platform::AdapterInfo adapter;
  adapter.name = "fake0";
  adapter.addresses = {{"198.19.1.1", "255.255.0.0"}};
  adapter.up = adapter.broadcast = true;
  system.adapters = {adapter};
  for (const auto& c : cases) {
    testing_support::StringConsole console;
    std::stop_source never;
    EXPECT_EQ(cli::RunCli(c.args, {console, system, never.get_token(), "", ""}), 3) << c.args[1] << " " << c.args[2];
    EXPECT_NE(console.FirstErrLine().find(c.said), std::string::npos) << console.err;
  }
}

}  // namespace
