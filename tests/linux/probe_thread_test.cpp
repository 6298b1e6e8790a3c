// The sweep thread when no thread can be made for the sweep's own I/O loop:
// the sweep runs on the sweep thread itself, with the same rows in the same
// order and the completion message, instead of ending the program.

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/probe_state.h"
#include "app/probe_thread.h"
#include "discovery/probe_range.h"
#include "tests/common/fake_lan.h"
#include "tests/common/fake_system.h"
#include "tests/common/no_threads_left.h"
#include "tests/common/row_recorder.h"

using namespace app;
using namespace discovery;

namespace {

using namespace testing_support;

TEST(ProbeThread, WithoutAThreadForTheSweepItRunsInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as an ordinary user with no threads left";
  auto lan = std::make_unique<FakeLan>();
  lan->hosts[kFirst + 9] = {.delay = 300 * kMs};
  lan->hosts[kFirst + 200] = {};
  g_dwProbeAddress.store(HostToNet(kFirst + 100));
  g_dwProbeMask.store(HostToNet(0xFFFFFF00));
  g_nProbeIdle.store(0);
  FakeSystem system;
  system.makeArpIo = [&] { return std::move(lan); };
  RowRecorder sink;
  {
    NoThreadsLeft limit;
    ASSERT_TRUE(limit.active());
    ProbeThreadProc(system, sink, {});
  }
  EXPECT_EQ(sink.rows, (std::vector<std::string>{"198.18.0.201", "198.18.0.10"}));
  EXPECT_EQ(sink.done, 1);
  EXPECT_EQ(g_nProbeIdle.load(), 1);
}

}  // namespace
