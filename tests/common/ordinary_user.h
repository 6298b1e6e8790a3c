#pragma once
// Test helper: lets a test act as an ordinary user (nobody, group nogroup, no
// supplementary groups), so the kernel checks permissions as it does for
// anyone without root's overrides. Needs root. The IDs change through raw
// system calls, which act on the calling thread only, and the saved user ID
// stays 0, so the guard's end switches back to root.

#include <grp.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#include <cstddef>
#include <vector>

namespace testing_support {

struct UserIds {
  uid_t uid;
  gid_t gid;
};

// Whom files are given to when the ordinary user must own or write them.
inline UserIds OrdinaryUser() {
  const passwd* pw = ::getpwnam("nobody");
  const group* gr = ::getgrnam("nogroup");
  return {pw ? pw->pw_uid : 65534, gr ? gr->gr_gid : (pw ? pw->pw_gid : 65534)};
}

class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    if (::geteuid() != 0) return;
    m_root = true;
    m_groups.resize(static_cast<std::size_t>(::getgroups(0, nullptr)));
    if (::getgroups(static_cast<int>(m_groups.size()), m_groups.data()) < 0) return;
    m_gid = ::getegid();
    const UserIds user = OrdinaryUser();
    m_active = ::syscall(SYS_setgroups, 0, nullptr) == 0 &&
               ::syscall(SYS_setresgid, -1, user.gid, -1) == 0 &&
               ::syscall(SYS_setresuid, -1, user.uid, -1) == 0;
    if (!m_active) Restore();
  }
  ~AsOrdinaryUser() {
    if (m_root) Restore();
  }

  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  // False when not running as root or the switch failed; callers skip then.
  bool active() const { return m_active; }

 private:
  void Restore() {
    ::syscall(SYS_setresuid, -1, 0, -1);
    ::syscall(SYS_setresgid, -1, m_gid, -1);
    ::syscall(SYS_setgroups, m_groups.size(), m_groups.data());
  }

  std::vector<gid_t> m_groups;
  gid_t m_gid = 0;
  bool m_root = false;
  bool m_active = false;
};

}  // namespace testing_support
