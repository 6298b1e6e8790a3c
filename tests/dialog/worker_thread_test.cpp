// The window's worker thread when the system will not make one: Start says
// so with the reason instead of ending the program, nothing counts as
// running, and the next Start works once threads can be had again. The
// refusal is real: the test thread becomes an ordinary user whose process
// limit is 0 (root's own limit is never enforced).

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "framework/worker_thread.h"

namespace {

// Makes thread creation fail on the calling thread while it lives.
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

TEST(WorkerThread, StartWithoutThreadsReportsWhyAndRecovers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as an ordinary user with no threads left";
  WorkerThread worker;
  std::atomic<bool> ran{false};
  {
    NoThreadsLeft limit;
    ASSERT_TRUE(limit.active());
    std::string error;
    EXPECT_FALSE(AfxBeginThread(worker, [&](std::stop_token) { ran = true; }, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(worker.Running());
  }
  std::string error;
  ASSERT_TRUE(AfxBeginThread(worker, [&](std::stop_token) { ran = true; }, &error)) << error;
  EXPECT_TRUE(worker.StopAndWait(std::chrono::seconds(5)));
  EXPECT_TRUE(ran);
}

}  // namespace
