// What a process keeps of its capabilities after start-up (platform/arp.h):
// root keeps its file access and nothing else, a process gains nothing it
// did not have, and one run by anyone but root keeps nothing; and the real
// tolvane-cli, run by root, lists another user's private host file. Each
// case starts from its own capabilities in a forked child (root only).

#include <linux/capability.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "platform/arp.h"
#include "tests/common/in_child.h"
#include "tests/common/ordinary_user.h"
#include "tests/common/subprocess.h"
#include "tests/unit/host_file_fixture.h"

using host_file_testing::HostFileTest;
using host_file_testing::kExampleBytes;

namespace {

using testing_support::InChild;

constexpr std::uint64_t Bit(int capability) { return std::uint64_t{1} << capability; }
constexpr std::uint64_t kRootFileAccess =
    Bit(CAP_CHOWN) | Bit(CAP_DAC_OVERRIDE) | Bit(CAP_DAC_READ_SEARCH) | Bit(CAP_FOWNER);

// A capability set of this process as /proc/self/status shows it ("CapEff", "CapPrm").
std::uint64_t CapabilitySet(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    std::uint64_t set = 0;
    if (line.rfind(name + ":", 0) == 0 && std::sscanf(line.c_str() + name.size() + 1, "%" SCNx64, &set) == 1)
      return set;
  }
  return ~std::uint64_t{0};
}

// Sets the effective and permitted sets (the low 64 capabilities).
bool SetCapabilities(std::uint64_t effective, std::uint64_t permitted) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  for (int word = 0; word < 2; ++word) {
    data[word].effective = static_cast<std::uint32_t>(effective >> (32 * word));
    data[word].permitted = static_cast<std::uint32_t>(permitted >> (32 * word));
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}


std::string Hex(std::uint64_t set) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIx64, set);
  return text;
}

}  // namespace

TEST(CapabilitiesTest, RootKeepsItsFileAccessOnlyAndNoProcessGainsAnything) {
  if (::geteuid() != 0) GTEST_SKIP() << "starting from root's capabilities needs root";
  enum class Start { kRoot, kRootWithoutDacOverride, kUserWithCapabilities, kRootOpeningTheRawSocket };
  static const struct {
    const char* name;
    Start start;
  } cases[] = {
      {"root", Start::kRoot},
      {"root without CAP_DAC_OVERRIDE gains it not", Start::kRootWithoutDacOverride},
      {"an ordinary user holding capabilities (a program given them) keeps none", Start::kUserWithCapabilities},
      {"root opening the raw socket keeps it, and its file access only", Start::kRootOpeningTheRawSocket},
  };
  for (const auto& c : cases) {
    const std::string said = InChild([&]() -> std::string {
      const std::uint64_t had = CapabilitySet("CapPrm");
      std::uint64_t expected = kRootFileAccess & had;
      switch (c.start) {
        case Start::kRoot: break;
        case Start::kRootWithoutDacOverride:
          if (!SetCapabilities(had & ~Bit(CAP_DAC_OVERRIDE), had & ~Bit(CAP_DAC_OVERRIDE))) return "capset failed";
          expected &= ~Bit(CAP_DAC_OVERRIDE);
          break;
        case Start::kUserWithCapabilities: {
          const testing_support::UserIds user = testing_support::OrdinaryUser();
          if (::prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0 || ::syscall(SYS_setgroups, 0, nullptr) != 0 ||
              ::syscall(SYS_setresgid, user.gid, user.gid, user.gid) != 0 ||
              ::syscall(SYS_setresuid, user.uid, user.uid, user.uid) != 0 || !SetCapabilities(had, had))
            return "cannot become an ordinary user holding capabilities";
          if ((CapabilitySet("CapEff") & kRootFileAccess) != kRootFileAccess) return "the user holds no file access";
          expected = 0;
          break;
        }
        case Start::kRootOpeningTheRawSocket:
          // A network namespace of its own: the socket only opens, and sees nothing of the machine's.
          if (::unshare(CLONE_NEWNET) != 0) return "unshare failed";
          break;
      }
      const platform::Status dropped = c.start == Start::kRootOpeningTheRawSocket ? platform::PrepareArp()
                                                                                   : platform::DropPrivileges();
      if (!dropped.ok()) return "drop: " + dropped.ToString();
      if (c.start == Start::kRootOpeningTheRawSocket && platform::CurrentArpEngine() != platform::ArpEngine::kRawSocket)
        return "the raw socket was not kept";
      const std::uint64_t effective = CapabilitySet("CapEff"), permitted = CapabilitySet("CapPrm");
      if (effective != expected || permitted != expected)
        return "effective " + Hex(effective) + ", permitted " + Hex(permitted) + ", expected " + Hex(expected);
      return "";
    });
    EXPECT_EQ(said, "") << c.name;
  }
}

// What a user of sudo expects: root lists a host file that only its owner
// may read, in a directory only its owner may enter.
TEST_F(HostFileTest, RootListsAnotherUsersPrivateHostFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const testing_support::UserIds user = testing_support::OrdinaryUser();
  const fs::path dir = m_dir / "private";
  fs::create_directory(dir);
  const fs::path file = dir / hostlist::kHostFileName;
  Write(file, kExampleBytes);
  ASSERT_EQ(::chown(file.c_str(), user.uid, user.gid), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_EQ(::chown(dir.c_str(), user.uid, user.gid), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);

  const subprocess::Result listed = subprocess::Run({TOLVANE_CLI, "list", "--no-vendor", file.string()});
  EXPECT_EQ(listed.status, 0) << listed.output;
  EXPECT_EQ(listed.output, "192.168.1.9\t00-11-22-33-44-99\n192.168.1.3\t00-11-22-33-44-33\n");
}
