// The window's worker thread when the system will not make one: Start says
// so with the reason instead of ending the program, nothing counts as
// running, and the next Start works once threads can be had again. The
// refusal is real: the test thread becomes an ordinary user whose process
// limit is 0 (root's own limit is never enforced).

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "framework/worker_thread.h"
#include "tests/common/no_threads_left.h"

namespace {

TEST(WorkerThread, StartWithoutThreadsReportsWhyAndRecovers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as an ordinary user with no threads left";
  WorkerThread worker;
  std::atomic<bool> ran{false};
  {
    testing_support::NoThreadsLeft limit;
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
