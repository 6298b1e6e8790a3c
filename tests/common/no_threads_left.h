#pragma once
// Test helper: makes thread creation really fail for the calling thread
// while the guard lives. The thread becomes an ordinary user (root's own
// process limit is never enforced) whose process limit is 0. Needs root;
// active() is false otherwise, and callers skip.

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

class NoThreadsLeft {
 public:
  NoThreadsLeft() {
    if (::geteuid() != 0 || ::getrlimit(RLIMIT_NPROC, &m_old) != 0) return;
    // Raw calls change this thread only; the saved ID 0 lets us come back.
    if (::syscall(SYS_setresuid, 65534, 65534, 0) != 0) return;
    const rlimit none{0, m_old.rlim_max};
    m_active = ::setrlimit(RLIMIT_NPROC, &none) == 0;
  }
  ~NoThreadsLeft() {
    ::setrlimit(RLIMIT_NPROC, &m_old);
    if (::geteuid() != 0) ::syscall(SYS_setresuid, 0, 0, 0);
  }
  NoThreadsLeft(const NoThreadsLeft&) = delete;
  NoThreadsLeft& operator=(const NoThreadsLeft&) = delete;
  bool active() const { return m_active; }

 private:
  rlimit m_old{};
  bool m_active = false;
};

}  // namespace testing_support
