#pragma once
// Test helper: makes a directory refuse new files while the guard lives, also
// when the tests run as root (as CI does). The mode goes to r-x, and for root
// the capability that overrides it is dropped from this thread's effective
// set and given back at the end. Callers skip when active() is false.

#include <cstdio>
#include <filesystem>
#include <system_error>

#if defined(__linux__)
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace testing_support {

class UnwritableDirectory {
 public:
  explicit UnwritableDirectory(std::filesystem::path dir) : m_dir(std::move(dir)) {
    namespace fs = std::filesystem;
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
#if defined(__linux__)
    m_droppedCapability = SetDacOverride(false);
#endif
    std::filesystem::path probe = m_dir / "probe.tmp";
    if (std::FILE* f = std::fopen(probe.string().c_str(), "wbx")) {
      std::fclose(f);
      std::filesystem::remove(probe);
    } else {
      m_active = true;
    }
  }

  ~UnwritableDirectory() {
#if defined(__linux__)
    if (m_droppedCapability) SetDacOverride(true);
#endif
    std::error_code ignored;
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
  }

  UnwritableDirectory(const UnwritableDirectory&) = delete;
  UnwritableDirectory& operator=(const UnwritableDirectory&) = delete;

  bool active() const { return m_active; }

 private:
#if defined(__linux__)
  // Returns whether the effective set changed. Effective capabilities are per
  // thread, so only this thread loses the override.
  static bool SetDacOverride(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    const unsigned bit = 1u << CAP_DAC_OVERRIDE;
    if (on == ((data[0].effective & bit) != 0)) return false;
    if (on && (data[0].permitted & bit) == 0) return false;
    data[0].effective = on ? (data[0].effective | bit) : (data[0].effective & ~bit);
    return ::syscall(SYS_capset, &header, data) == 0;
  }
  bool m_droppedCapability = false;
#endif
  std::filesystem::path m_dir;
  bool m_active = false;
};

}  // namespace testing_support
