// The command line's answers to what a user types, in-process on both
// systems: exit status, the first line of stderr, and stdout where it
// matters. Every case ends before anything could be sent or swept, so
// nothing here touches a network; the adapter list is a made-up one.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "tests/cli/string_console.h"
#include "hostlist/host_record.h"
#include "mac_vendor/ieee_files.h"
#include "tests/common/fake_system.h"

namespace fs = std::filesystem;

namespace {

using testing_support::StringConsole;


// Feeds argument lists to cli::RunCli over a fake system and compares the status and the text that
// comes back. GoogleTest builds a new fixture for each TEST_F, so every such test starts with its
// own temporary folder, host file and two fake adapters, and TearDown deletes the folder. Run
// hands the string console, the fake system and a counting vendor loader to RunCli; ExpectEnd
// wraps Run with the checks on stderr. Run does not clear the console, so within a test the caller
// decides which output one check covers. The AsksArp test passes arguments alone and needs none of
// this state.
class CliArgumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps test processes that run at the same time, or a folder left by an
    // aborted run, from sharing files.
    m_dir = fs::temp_directory_path() / ("tolvane-cli-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(m_dir);
    // The listing tests compare whole outputs, so both the order and the content of these rows are
    // part of what they expect. Each row has a purpose: a locally administered MAC, text that is
    // no MAC, and three prefixes whose vendor names hold a comma, quotes and accented letters.
    // Changing a row means changing the expected listings as well.
    WriteHostFile(HostFile(), {{"198.18.0.9", "02-00-C6-12-00-09"}, {"198.18.0.7", "not a MAC"},
                               {"198.18.0.5", "00-00-0C-12-34-56"}, {"198.18.0.4", "00-1E-FC-00-00-01"},
                               {"198.18.0.3", "70-B3-D5-A1-F2-34"}});
    // No adapter or route of the machine's own decides anything here.
    platform::AdapterInfo adapter;
    adapter.name = "fake0";
    // The comma makes the CSV writer quote this field, and the Chinese characters show that UTF-8
    // comes through all three formats unchanged.
    adapter.description = "Made-up adapter, 网卡0";
    adapter.mac = {0x02, 0x00, 0xC6, 0x12, 0x00, 0x80};
    adapter.type = platform::kAdapterEthernet;
    adapter.addresses = {{"198.18.0.128", "255.255.255.0"}, {"198.19.1.1", "255.255.0.0"}};
    adapter.up = adapter.broadcast = true;
    adapter.index = 7;
    platform::AdapterInfo down = adapter;
    down.name = "fake1";
    down.addresses = {{"0.0.0.0", "0.0.0.0"}};
    m_system.adapters = {adapter, down};
  }
  // Also takes the files that single tests add to the folder, such as odd.dat and many.dat.
  void TearDown() override { fs::remove_all(m_dir); }

  std::string HostFile() const { return (m_dir / "hosts.dat").string(); }
  // Writes one fixed-size record after another with no header or separator, replacing what the
  // file held. The MAC goes in as text and is not checked here, which is how the tests get records
  // such as "not a MAC" or an all-zero address into a file.
  static void WriteHostFile(const std::string& path, const std::vector<std::pair<std::string, std::string>>& rows) {
    // Binary mode matters on Windows, where text mode would put a carriage return before every
    // byte 0x0A and shift the records that follow.
    std::ofstream file(path, std::ios::binary);
    for (const auto& [address, mac] : rows) {
      const hostlist::HostRecord record = hostlist::EncodeHostRecord(address, mac);
      // The record's bytes go out as they lie in memory, so the file has exactly the layout of
      // HostRecord.
      file.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
  }
  // A path in the test's own new folder that no test creates, so opening it for reading must fail
  // on either system.
  std::string Missing() const { return (m_dir / "missing.dat").string(); }

  // The vendors of the registry's small copy in the unit tests' data, or
  // of the folder `m_vendorFolder` names; counts the loads.
  int Run(const std::vector<std::string>& args, std::stop_token interrupt = {}) {
    // Captures the fixture, not the folder, so a test may change m_vendorFolder at any time before
    // Run. The count rises only when RunCli really calls the loader, which lets a test see that a
    // command did without it.
    const auto load = [this] {
      ++m_vendorLoads;
      return mac_vendor::LoadIeeeCsvFolder(m_vendorFolder);
    };
    // With the default argument the token has no stop source behind it, so a stop can never be
    // requested; only a test that passes its own token sees an interrupt.
    return cli::RunCli(args, {m_console, m_system, interrupt, "/opt/tolvane-cli", "", load});
  }

  // Runs `args`: its status, the start of its first line on stderr ("": no
  // stderr at all), and the usage after a usage error.
  void ExpectEnd(const std::vector<std::string>& args, int status, const std::string& firstErrLine) {
    // Both streams are emptied first, since the checks below take the first line and the remainder
    // of stderr to belong to this run alone.
    m_console.out.clear();
    m_console.err.clear();
    std::string joined;
    // Each argument brings its own leading space, so a failure message reads like the line typed:
    // "tolvane-cli wake --port 0".
    for (const std::string& arg : args) joined += " " + arg;
    // EXPECT rather than ASSERT, so that one wrong case in a table does not hide the ones after
    // it.
    EXPECT_EQ(Run(args), status) << "tolvane-cli" << joined;
    // The system's reason after the colon differs between systems.
    EXPECT_EQ(m_console.FirstErrLine().substr(0, firstErrLine.size()), firstErrLine) << "tolvane-cli" << joined;
    // The prefix check above cannot cover this: an empty expectation takes zero characters and
    // matches whatever was printed.
    if (firstErrLine.empty()) {
      EXPECT_EQ(m_console.err, "") << "tolvane-cli" << joined;
    }
    // Status 3 is the usage error. Other failures, such as status 1 for an unreadable file, carry
    // no pointer to the help and skip this check.
    if (status == 3) {
      // The line, and where to read more: not the whole usage.
      const std::string command = args.empty() || args[0] == "help" || args[0] == "frobnicate" ? "" : args[0] + " ";
      // Everything after the first newline must equal the pointer, so a usage error is exactly two
      // lines. For {"wake", "-I"} the second is "see 'tolvane-cli wake --help'"; with no command,
      // an unknown one or `help nosuch` it is "see 'tolvane-cli --help'", because there is no
      // command of its own to point to.
      EXPECT_EQ(m_console.err.substr(m_console.err.find('\n') + 1), "see 'tolvane-cli " + command + "--help'\n") << joined;
    }
  }

  StringConsole m_console;
  fs::path m_dir;
  // The default for every test; the last one points it at a folder that does not exist.
  fs::path m_vendorFolder = fs::path(TOLVANE_TESTDATA) / "ieee";
  // Adds up over all runs of a test, so a test that checks it for each case sets it back to 0
  // itself.
  int m_vendorLoads = 0;
  testing_support::FakeSystem m_system;
};

TEST_F(CliArgumentsTest, StatusAndFirstMessageLine) {
  // Kept in variables because the same path is both an argument and part of the expected message.
  const std::string hosts = HostFile();
  const std::string missing = Missing();
  const struct {
    std::vector<std::string> args;
    // 3 where the arguments cannot be accepted, which includes an address the host file lacks. 1
    // where they are well formed but what they name fails: a file that cannot be read, a record
    // without a valid MAC, an adapter without an address to sweep from.
    int status;
    // Compared as a prefix, so an entry may stop early, as those ending in ": " do before the
    // system's own reason.
    std::string firstErrLine;  // "" when stderr stays empty
  } cases[] = {
      {{}, 3, "tolvane-cli: no command given"},
      {{"frobnicate"}, 3, "tolvane-cli: unknown command 'frobnicate'"},
      {{"wake"}, 3, "tolvane-cli: wake needs a TARGET"},
      {{"wake", "00:11:22:33:44:5G"}, 3, "tolvane-cli: '00:11:22:33:44:5G' is neither a MAC nor an IPv4 address"},
      {{"wake", "00:11:22:33:44"}, 3, "tolvane-cli: '00:11:22:33:44' is neither a MAC nor an IPv4 address"},
      {{"wake", "00:11:22:33:44:55", "bogus"}, 3, "tolvane-cli: 'bogus' is neither a MAC nor an IPv4 address"},
      {{"wake", "--file", missing, "198.18.0.9"}, 1, "tolvane-cli: cannot read the host file " + missing + " for 198.18.0.9: "},
      {{"wake", "--file", hosts, "198.18.0.99"}, 3, "tolvane-cli: 198.18.0.99 is not in the host file " + hosts},
      {{"wake", "--file", hosts, "198.18.0.7"}, 1, "tolvane-cli: the host file " + hosts + " holds no valid MAC for 198.18.0.7"},
      {{"wake", "--bogus", "00:11:22:33:44:55"}, 3, "tolvane-cli: unknown option '--bogus'"},
      {{"wake", "00:11:22:33:44:55", "--port"}, 3, "tolvane-cli: option '--port' needs a value"},
      {{"wake", "-I"}, 3, "tolvane-cli: option '-I' needs a value"},
      {{"wake", "--port", "0", "00:11:22:33:44:55"}, 3, "tolvane-cli: --port wants a number from 1 to 65535, not '0'"},
      {{"wake", "--count=x", "00:11:22:33:44:55"}, 3, "tolvane-cli: --count wants a number from 1 to 1000, not 'x'"},
      {{"wake", "--to", "198.18.0.256", "00:11:22:33:44:55"}, 3, "tolvane-cli: --to wants an IPv4 address, not '198.18.0.256'"},
      {{"wake", "-I", "fake1", "00:11:22:33:44:55"}, 3, "tolvane-cli: no adapter 'fake1' that is up, can broadcast and has an IPv4 address"},
      {{"wake", "--verbose=yes", "00:11:22:33:44:55"}, 3, "tolvane-cli: option '--verbose' takes no value"},
      {{"wake", "--wait", "0", "00:11:22:33:44:55"}, 3, "tolvane-cli: --wait wants seconds from 1 to 86400, not '0'"},
      {{"wake", "--wait", "5", "00:11:22:33:44:55"}, 3,
       "tolvane-cli: wake --wait needs the address where 00:11:22:33:44:55 answers: give it with --ip ADDRESS"},
      {{"wake", "--wait", "5", "--ip", "198.18.0.300", "00:11:22:33:44:55"}, 3,
       "tolvane-cli: --ip wants an IPv4 address, not '198.18.0.300'"},
      {{"wake", "--ip", "198.18.0.9", "00:11:22:33:44:55"}, 3, "tolvane-cli: --ip goes with --wait"},
      {{"wake", "--json", "00:11:22:33:44:55"}, 3, "tolvane-cli: --json goes with --wait"},
      {{"wake", "--wait", "5", "--file", hosts, "--ip", "198.18.0.9", "198.18.0.9"}, 3,
       "tolvane-cli: --ip is for a target given by MAC"},
      {{"wake", "--wait", "5", "--ip", "198.18.0.9", "00:11:22:33:44:55", "00:11:22:33:44:56"}, 3,
       "tolvane-cli: --ip gives the address of one target given by MAC"},
      {{"wake", "--wait", "5", "--interval", "99", "--ip", "198.18.0.9", "00:11:22:33:44:55"}, 3,
       "tolvane-cli: with --wait, --interval wants 100 ms at least, not 99"},
      {{"probe", "198.18.0.0/33"}, 3, "tolvane-cli: '198.18.0.0/33' is no CIDR such as 198.18.0.0/24"},
      {{"probe", "198.18.0.0"}, 3, "tolvane-cli: '198.18.0.0' is no CIDR such as 198.18.0.0/24"},
      {{"probe", "198.18.5.0/24"}, 3, "tolvane-cli: 198.18.5.0/24 is not inside the subnet 198.18.0.0/24 of adapter 'fake0'"},
      {{"probe", "198.18.0.0/23"}, 3, "tolvane-cli: 198.18.0.0/23 is not inside the subnet 198.18.0.0/24 of adapter 'fake0'"},
      {{"probe", "-I", "198.19.1.1", "198.18.0.0/24"}, 3, "tolvane-cli: 198.18.0.0/24 is not inside the subnet 198.19.0.0/16 of adapter 'fake0'"},
      {{"probe", "-I", "eth9"}, 3, "tolvane-cli: no adapter 'eth9'"},
      {{"probe", "-I", "fake1"}, 1, "tolvane-cli: adapter 'fake1' has no IPv4 address to sweep from; choose an adapter with -I"},
      {{"probe", "--json", "--csv"}, 3, "tolvane-cli: --json and --csv exclude each other"},
      {{"probe", "a/24", "b/24"}, 3, "tolvane-cli: probe takes one CIDR at most"},
      {{"probe", "--save", "hosts2.dat"}, 3,
       "tolvane-cli: 'hosts2.dat' is no CIDR such as 198.18.0.0/24; to save to it, write --save=hosts2.dat"},
      {{"probe", "--save="}, 3, "tolvane-cli: option '--save=' needs a value after '='"},
      {{"probe", "198.18.0.0/32"}, 3,
       "tolvane-cli: 198.18.0.0/32 holds no host of the subnet 198.18.0.0/24, only its network or broadcast address"},
      {{"probe", "198.18.0.255/32"}, 3,
       "tolvane-cli: 198.18.0.255/32 holds no host of the subnet 198.18.0.0/24, only its network or broadcast address"},
      {{"help", "nosuch"}, 3, "tolvane-cli: no help for 'nosuch'"},
      {{"list", missing}, 1, "tolvane-cli: cannot read the host file " + missing + ": "},
      {{"list", hosts, hosts}, 3, "tolvane-cli: list takes one FILE at most"},
      {{"list", "--save", hosts}, 3, "tolvane-cli: unknown option '--save'"},
      {{"adapters", "extra"}, 3, "tolvane-cli: adapters takes no operand"},
      {{"list", hosts}, 0, ""},
      {{"--version"}, 0, ""},
      {{"wake", "--help"}, 0, ""},
  };
  // All cases share one fixture, which works because none of them is expected to change the host
  // file or the adapters.
  for (const auto& c : cases) {
    ExpectEnd(c.args, c.status, c.firstErrLine);
  }
  // Checked after the loop, when both `wake --file` and `list` have been given the path.
  EXPECT_FALSE(fs::exists(missing)) << "reading a host file never creates one";
}

// Help that was asked for is a success: status 0, text on stdout and nothing on stderr. `help
// probe` and `probe --help` must open with the same line, as must `help` and `--help`.
TEST_F(CliArgumentsTest, HelpNamesTheCommandsOwnUsage) {
  const struct {
    std::vector<std::string> args;
    std::string firstLine;
  } cases[] = {
      {{"help"}, "usage: tolvane-cli COMMAND [OPTIONS] [ARGUMENTS]"},
      {{"--help"}, "usage: tolvane-cli COMMAND [OPTIONS] [ARGUMENTS]"},
      {{"help", "probe"}, "usage: tolvane-cli probe [OPTIONS] [CIDR]"},
      {{"--help", "wake"}, "usage: tolvane-cli wake [OPTIONS] TARGET..."},
      {{"-h", "list"}, "usage: tolvane-cli list [--json | --csv] [--no-vendor] [FILE]"},
      {{"probe", "--help"}, "usage: tolvane-cli probe [OPTIONS] [CIDR]"},
      {{"adapters", "-h"}, "usage: tolvane-cli adapters [--json | --csv]"},
  };
  for (const auto& c : cases) {
    // Only stdout is emptied for each case. Stderr is left to pile up, so the single check after
    // the loop covers every case.
    m_console.out.clear();
    EXPECT_EQ(Run(c.args), 0) << c.args[0];
    // Comparing the first line only leaves the option descriptions below it free to change.
    EXPECT_EQ(m_console.out.substr(0, m_console.out.find('\n')), c.firstLine) << c.args[0];
  }
  EXPECT_EQ(m_console.err, "");
}

// Ctrl+C or SIGTERM during a listing: 130, as a script must see it.
TEST_F(CliArgumentsTest, AnInterruptedListingEndsWith130) {
  // The stop is requested before the run starts, so the result does not depend on timing. The host
  // file is readable and the same arguments end with 0 elsewhere, so 130 can come from the
  // interrupt alone.
  std::stop_source interrupt;
  interrupt.request_stop();
  EXPECT_EQ(Run({"list", "--no-vendor", HostFile()}, interrupt.get_token()), 130);
  EXPECT_EQ(m_console.err, "tolvane-cli: interrupted\n");
}

// What no machine can be is refused before anything is sent: a group or
// all-zero MAC, an address where no host answers ARP, a destination the
// wake-up would not leave this host for, more than a second's cap of
// datagrams. fake0 is 198.18.0.128/24 and 198.19.1.1/16.
TEST_F(CliArgumentsTest, WakeRefusesWhatNoMachineIsBeforeSendingAnything) {
  // A second host file for records that read well but name no possible machine: the first three
  // have an impossible MAC, the last two a usable MAC at an address where no host answers ARP.
  const std::string odd = (m_dir / "odd.dat").string();
  WriteHostFile(odd, {{"198.18.0.1", "FF-FF-FF-FF-FF-FF"}, {"198.18.0.2", "00-00-00-00-00-00"},
                      {"198.18.0.3", "01-00-5E-00-00-FB"}, {"127.0.0.1", "02-00-C6-12-00-09"},
                      {"198.18.0.255", "02-00-C6-12-00-0A"}});
  // 101 hosts at 10 datagrams a second each: over the cap of 1000.
  const std::string many = (m_dir / "many.dat").string();
  std::vector<std::pair<std::string, std::string>> rows;
  // 100 ms is the shortest interval that --wait takes, and 101 the smallest number of targets over
  // the cap at that pace: 100 x 10 = 1000 is not more than 1000, 101 x 10 = 1010 is.
  std::vector<std::string> hundredAndOne = {"wake", "--wait", "5", "--interval", "100", "--file", many};
  for (int i = 1; i <= 101; ++i) {
    // 17 characters of MAC text and the terminating zero.
    char mac[18];
    // The last byte runs from 01 to 65 in hexadecimal (101), so it stays at two digits and all the
    // MACs differ. They have to, because the expected message counts distinct targets.
    std::snprintf(mac, sizeof mac, "02-00-C6-12-01-%02X", i);
    rows.emplace_back("198.18.1." + std::to_string(i), mac);
    // Taken from the row just added, so the command line and the file cannot name different
    // addresses.
    hundredAndOne.push_back(rows.back().first);
  }
  // Must come before the cases run: the command line gives these targets by address only, and
  // their MACs are looked up in this file.
  WriteHostFile(many, rows);

  // An ordinary unicast MAC, so a refusal in a case that uses it comes from the address, the
  // destination or the rate.
  const std::string mac = "00:11:22:33:44:55";
  // The ending shared by the refusals for --ip and for targets looked up in the file. Those for
  // --to end differently, since the concern there is whether the datagram gets anywhere.
  const std::string noArp = ": no host answers ARP there";
  const struct {
    std::vector<std::string> args;
    // The same impossible MAC gives 3 when typed and 1 when it was read from the host file, where
    // the record is at fault and not the command line.
    int status;
    std::string firstErrLine;
  } cases[] = {
      // MACs no card has, in every spelling, also after a good target.
      {{"wake", "ff:ff:ff:ff:ff:ff"}, 3, "tolvane-cli: ff:ff:ff:ff:ff:ff is a group (multicast or broadcast) address, which no machine has"},
      {{"wake", "00:00:00:00:00:00"}, 3, "tolvane-cli: 00:00:00:00:00:00 is the all-zero address, which no machine has"},
      {{"wake", mac, "FFFF.FFFF.FFFF"}, 3, "tolvane-cli: FFFF.FFFF.FFFF is a group"},
      {{"wake", "01-00-5e-00-00-fb"}, 3, "tolvane-cli: 01-00-5e-00-00-fb is a group"},
      {{"wake", "--wait", "5", "--ip", "198.18.0.9", "000000000000"}, 3, "tolvane-cli: 000000000000 is the all-zero"},
      // The same, kept in a host file: that record is refused.
      {{"wake", "--file", odd, "198.18.0.1"}, 1,
       "tolvane-cli: the host file " + odd + " holds FF-FF-FF-FF-FF-FF for 198.18.0.1, a group (multicast or broadcast) address, which no machine has"},
      {{"wake", "--file", odd, "198.18.0.2"}, 1, "tolvane-cli: the host file " + odd + " holds 00-00-00-00-00-00 for 198.18.0.2, the all-zero"},
      {{"wake", "--file", odd, "198.18.0.3"}, 1, "tolvane-cli: the host file " + odd + " holds 01-00-5E-00-00-FB for 198.18.0.3, a group"},
      // Addresses where something other than the woken host would answer.
      {{"wake", "--wait", "5", "--ip", "127.0.0.1", mac}, 3, "tolvane-cli: --ip 127.0.0.1 is a loopback address" + noArp},
      {{"wake", "--wait", "5", "--ip", "127.255.0.9", mac}, 3, "tolvane-cli: --ip 127.255.0.9 is a loopback address" + noArp},
      {{"wake", "--wait", "5", "--ip", "0.0.0.0", mac}, 3, "tolvane-cli: --ip 0.0.0.0 is in 0.0.0.0/8, which names this host, not another" + noArp},
      {{"wake", "--wait", "5", "--ip", "224.0.0.1", mac}, 3, "tolvane-cli: --ip 224.0.0.1 is a multicast address" + noArp},
      {{"wake", "--wait", "5", "--ip", "239.255.255.250", mac}, 3, "tolvane-cli: --ip 239.255.255.250 is a multicast address" + noArp},
      {{"wake", "--wait", "5", "--ip", "255.255.255.255", mac}, 3, "tolvane-cli: --ip 255.255.255.255 is the limited broadcast" + noArp},
      {{"wake", "--wait", "5", "--ip", "240.0.0.1", mac}, 3, "tolvane-cli: --ip 240.0.0.1 is a reserved address (240.0.0.0/4)" + noArp},
      {{"wake", "--wait", "5", "--ip", "198.18.0.255", mac}, 3,
       "tolvane-cli: --ip 198.18.0.255 is the broadcast address of the subnet 198.18.0.0/24 of adapter 'fake0'" + noArp},
      {{"wake", "--wait", "5", "--ip", "198.18.0.0", mac}, 3,
       "tolvane-cli: --ip 198.18.0.0 is the network address of the subnet 198.18.0.0/24 of adapter 'fake0'" + noArp},
      {{"wake", "--wait", "5", "--ip", "198.19.255.255", mac}, 3,
       "tolvane-cli: --ip 198.19.255.255 is the broadcast address of the subnet 198.19.0.0/16 of adapter 'fake0'" + noArp},
      {{"wake", "--wait", "5", "--file", odd, "127.0.0.1"}, 3, "tolvane-cli: 127.0.0.1 is a loopback address" + noArp},
      {{"wake", "--wait", "5", "--file", odd, "198.18.0.255"}, 3, "tolvane-cli: 198.18.0.255 is the broadcast address"},
      // Destinations the wake-up would not leave this host for, or that a sleeping card filters out.
      {{"wake", "--to", "0.0.0.0", mac}, 3, "tolvane-cli: --to 0.0.0.0 is in 0.0.0.0/8, which names this host: the wake-up would never leave it"},
      {{"wake", "--to", "127.0.0.1", mac}, 3, "tolvane-cli: --to 127.0.0.1 is a loopback address: the wake-up would never leave this host"},
      {{"wake", "--to", "127.1.2.3", "-I", "fake0", mac}, 3, "tolvane-cli: --to 127.1.2.3 is a loopback address"},
      {{"wake", "--to", "224.0.0.1", mac}, 3, "tolvane-cli: --to 224.0.0.1 is a multicast address, which sleeping cards commonly filter out"},
      {{"wake", "--to", "240.0.0.1", mac}, 3, "tolvane-cli: --to 240.0.0.1 is a reserved address (240.0.0.0/4)"},
      // More than one command's cap of datagrams in one second.
      {{"wake", "--count", "1000", "--interval", "0", mac, "00:11:22:33:44:56"}, 3,
       "tolvane-cli: 2 distinct targets every 0 ms would send more than 1000 wake-ups in one second"},
      {hundredAndOne, 3, "tolvane-cli: 101 distinct targets every 100 ms would send more than 1000 wake-ups in one second"},
  };
  // ExpectEnd also requires the line pointing to the help after each status 3, so these refusals
  // count as usage errors in full.
  for (const auto& c : cases) {
    ExpectEnd(c.args, c.status, c.firstErrLine);
  }
}

// Start-up opens the ARP engine, while it may, only for a command that asks ARP.
TEST(CliAsksArp, OnlyProbeAndWakeWait) {
  // The answer comes from the arguments alone, before any command runs. --wait counts in both
  // spellings and after the target, but not without its value, not beside --help, and not for
  // `list`, which has no such option. An empty argument list is a case too and must give false.
  const struct {
    std::vector<std::string> args;
    bool asks;
  } cases[] = {
      {{"probe"}, true},
      {{"wake", "--wait", "10", "--ip", "198.18.0.9", "00:11:22:33:44:55"}, true},
      {{"wake", "00:11:22:33:44:55", "--wait=10"}, true},
      {{"wake", "00:11:22:33:44:55"}, false},
      {{"wake", "--wait"}, false},
      {{"wake", "--wait", "10", "--help"}, false},
      {{"list", "--wait", "10"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += " " + arg;
    EXPECT_EQ(cli::AsksArp(c.args), c.asks) << "tolvane-cli" << joined;
  }
}

// Compares the complete output, so row order, separators and the final newline are all fixed.
// Quotes in a vendor name are doubled in CSV, get a backslash in JSON and stay as they are in the
// tab-separated text. A row without a vendor keeps its empty last column. `adapters` repeats the
// adapter for each address in text and CSV, but nests the addresses in one object in JSON.
TEST_F(CliArgumentsTest, ListingsInEachFormat) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      // Vendors: locally administered, none for no MAC, and names with a
      // comma, with quotes and in UTF-8, each escaped as its format needs.
      {{"list", HostFile()},
       "198.18.0.9\t02-00-C6-12-00-09\t(locally administered)\n198.18.0.7\tnot a MAC\t\n"
       "198.18.0.5\t00-00-0C-12-34-56\tCisco Systems, Inc\n198.18.0.4\t00-1E-FC-00-00-01\tJSC \"MASSA-K\"\n"
       "198.18.0.3\t70-B3-D5-A1-F2-34\tSociété Générale d'Électronique\n"},
      {{"list", "--csv", HostFile()},
       "address,mac,vendor\n198.18.0.9,02-00-C6-12-00-09,(locally administered)\n198.18.0.7,not a MAC,\n"
       "198.18.0.5,00-00-0C-12-34-56,\"Cisco Systems, Inc\"\n198.18.0.4,00-1E-FC-00-00-01,\"JSC \"\"MASSA-K\"\"\"\n"
       "198.18.0.3,70-B3-D5-A1-F2-34,Société Générale d'Électronique\n"},
      {{"list", "--json", HostFile()},
       "{\"address\":\"198.18.0.9\",\"mac\":\"02-00-C6-12-00-09\",\"vendor\":\"(locally administered)\"}\n"
       "{\"address\":\"198.18.0.7\",\"mac\":\"not a MAC\",\"vendor\":\"\"}\n"
       "{\"address\":\"198.18.0.5\",\"mac\":\"00-00-0C-12-34-56\",\"vendor\":\"Cisco Systems, Inc\"}\n"
       "{\"address\":\"198.18.0.4\",\"mac\":\"00-1E-FC-00-00-01\",\"vendor\":\"JSC \\\"MASSA-K\\\"\"}\n"
       "{\"address\":\"198.18.0.3\",\"mac\":\"70-B3-D5-A1-F2-34\",\"vendor\":\"Société Générale d'Électronique\"}\n"},
      // Without vendors: the listing as it was before there were any.
      {{"list", "--no-vendor", HostFile()},
       "198.18.0.9\t02-00-C6-12-00-09\n198.18.0.7\tnot a MAC\n198.18.0.5\t00-00-0C-12-34-56\n"
       "198.18.0.4\t00-1E-FC-00-00-01\n198.18.0.3\t70-B3-D5-A1-F2-34\n"},
      {{"list", "--csv", "--no-vendor", HostFile()},
       "address,mac\n198.18.0.9,02-00-C6-12-00-09\n198.18.0.7,not a MAC\n198.18.0.5,00-00-0C-12-34-56\n"
       "198.18.0.4,00-1E-FC-00-00-01\n198.18.0.3,70-B3-D5-A1-F2-34\n"},
      {{"list", "--no-vendor", "--json", HostFile()},
       "{\"address\":\"198.18.0.9\",\"mac\":\"02-00-C6-12-00-09\"}\n{\"address\":\"198.18.0.7\",\"mac\":\"not a MAC\"}\n"
       "{\"address\":\"198.18.0.5\",\"mac\":\"00-00-0C-12-34-56\"}\n{\"address\":\"198.18.0.4\",\"mac\":\"00-1E-FC-00-00-01\"}\n"
       "{\"address\":\"198.18.0.3\",\"mac\":\"70-B3-D5-A1-F2-34\"}\n"},
      {{"adapters"},
       "fake0\tMade-up adapter, 网卡0\t02-00-C6-12-00-80\tethernet\t198.18.0.128\t255.255.255.0\n"
       "fake0\tMade-up adapter, 网卡0\t02-00-C6-12-00-80\tethernet\t198.19.1.1\t255.255.0.0\n"
       "fake1\tMade-up adapter, 网卡0\t02-00-C6-12-00-80\tethernet\t0.0.0.0\t0.0.0.0\n"},
      {{"adapters", "--csv"},
       "name,description,mac,type,address,mask\n"
       "fake0,\"Made-up adapter, 网卡0\",02-00-C6-12-00-80,ethernet,198.18.0.128,255.255.255.0\n"
       "fake0,\"Made-up adapter, 网卡0\",02-00-C6-12-00-80,ethernet,198.19.1.1,255.255.0.0\n"
       "fake1,\"Made-up adapter, 网卡0\",02-00-C6-12-00-80,ethernet,0.0.0.0,0.0.0.0\n"},
      {{"adapters", "--json"},
       "{\"name\":\"fake0\",\"description\":\"Made-up adapter, 网卡0\",\"mac\":\"02-00-C6-12-00-80\",\"type\":\"ethernet\","
       "\"addresses\":[{\"address\":\"198.18.0.128\",\"mask\":\"255.255.255.0\"},"
       "{\"address\":\"198.19.1.1\",\"mask\":\"255.255.0.0\"}]}\n"
       "{\"name\":\"fake1\",\"description\":\"Made-up adapter, 网卡0\",\"mac\":\"02-00-C6-12-00-80\",\"type\":\"ethernet\","
       "\"addresses\":[{\"address\":\"0.0.0.0\",\"mask\":\"0.0.0.0\"}]}\n"},
  };
  for (const auto& c : cases) {
    m_console.out.clear();
    // Set back for each case, since the loader only ever adds to it.
    m_vendorLoads = 0;
    EXPECT_EQ(Run(c.args), 0) << c.args[0];
    EXPECT_EQ(m_console.out, c.out);
    // Loaded only for a listing that shows vendors, and once.
    const bool vendors = c.args[0] == "list" && std::find(c.args.begin(), c.args.end(), "--no-vendor") == c.args.end();
    EXPECT_EQ(m_vendorLoads, vendors ? 1 : 0) << c.args[0] << " " << c.args[1];
  }
  // Stderr was not emptied inside the loop, so this speaks for all the listings together.
  EXPECT_EQ(m_console.err, "");
}

TEST_F(CliArgumentsTest, WithoutVendorDataTheColumnStaysEmptyAndThatIsSaidOnce) {
  // Never created, so the loader runs but finds no registry files. That is different from
  // --no-vendor, which drops the column and does not call the loader.
  m_vendorFolder = m_dir / "no-ieee-data";
  // Missing vendor data is no failure: the listing is still complete in addresses and MACs, and
  // the status stays 0.
  EXPECT_EQ(Run({"list", "--csv", HostFile()}), 0);
  // The first row keeps its text because "locally administered" is read from the MAC itself: its
  // first byte, 02, has that bit set. The three rows with a registered prefix end in an empty
  // field, as the row without a valid MAC does in any case.
  EXPECT_EQ(m_console.out,
            "address,mac,vendor\n198.18.0.9,02-00-C6-12-00-09,(locally administered)\n198.18.0.7,not a MAC,\n198.18.0.5,00-00-0C-12-34-56,\n"
            "198.18.0.4,00-1E-FC-00-00-01,\n198.18.0.3,70-B3-D5-A1-F2-34,\n");
  // Compared whole, so the three rows that go without a vendor name must produce one notice
  // between them and not one each. It goes to stderr, which keeps the CSV on stdout fit for a
  // script to read.
  EXPECT_EQ(m_console.err, "tolvane-cli: (no vendor data)\n");
}

}  // namespace
