// Framework services below the window: the UI-thread hand-off for workers,
// MulDiv, the centring rule, and code page 936 at the toolkit boundary and
// in the generated texts.

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/centring.h"
#include "res/resource.h"
#include "tests/common/fake_system.h"
#include "tests/common/ui_input.h"
#include "tests/dialog/main_window_fixture.h"

namespace {

using namespace std::chrono_literals;

TEST(UiThreadTest, WorkerWaitsForListOperationOnUiThread) {
  testing_support::FakeSystem system;
  CTolvaneDlg dlg(system, {.revealAnimated = false, .arpFallbackReason = {}});
  dlg.Create();
  std::atomic<bool> ranOnUi{false};
  std::atomic<bool> workerSawRow{false};
  std::atomic<bool> finished{false};
  const std::thread::id ui = std::this_thread::get_id();
  ASSERT_TRUE(AfxBeginThread(dlg.m_probeThread, [&](std::stop_token stop) {
    const bool ok = RunOnUiThread([&] {
      ranOnUi = std::this_thread::get_id() == ui;
      dlg.AddHostRow("198.18.0.9", "00-00-00-00-00-09");
    }, stop);
    // Returned only once the row is there.
    workerSawRow = ok && ranOnUi.load();
    finished = true;
  }));
  EXPECT_FALSE(AfxBeginThread(dlg.m_probeThread, [](std::stop_token) {}));  // one at a time
  ASSERT_TRUE(ui_input::WaitUntil([&] { return finished.load(); }));
  EXPECT_TRUE(workerSawRow.load());
  EXPECT_EQ(dlg.HostList()->GetItemText(0, 0), "198.18.0.9");
  EXPECT_TRUE(dlg.m_probeThread.StopAndWait(1000ms));
}

TEST(UiThreadTest, StopBeforeStartSkipsTheOperationAndNeverDeadlocks) {
  testing_support::FakeSystem system;
  CTolvaneDlg dlg(system, {.revealAnimated = false, .arpFallbackReason = {}});
  dlg.Create();
  std::atomic<bool> asked{false};
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  ASSERT_TRUE(dlg.m_probeThread.Start([&](std::stop_token stop) {
    asked = true;
    result = RunOnUiThread([&] { ran = true; }, stop) ? 1 : 0;
  }));
  while (!asked.load()) std::this_thread::yield();
  std::this_thread::sleep_for(20ms);
  // The UI thread joins without serving the request: it must not hang.
  EXPECT_TRUE(dlg.m_probeThread.StopAndWait(2000ms));
  EXPECT_EQ(result.load(), 0);
  ui_input::ProcessEvents();
  EXPECT_FALSE(ran.load());
  EXPECT_EQ(dlg.HostList()->GetItemCount(), 0);
}

TEST(FrameworkTest, MulDivRoundsHalfAwayFromZero) {
  struct {
    int a, b, c, want;
  } cases[] = {{439, 6, 4, 659}, {302, 12, 8, 453}, {1, 1, 2, 1}, {-1, 1, 2, -1}, {5, 3, 0, -1}, {7, 6, 4, 11}};
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(FrameworkTest, CentringKeepsTheWindowInsideTheWorkArea) {
  const CRect work{0, 0, 1024, 740};  // a panel takes the bottom 28 px of a 1024x768 screen
  const struct {
    const char* name;
    CRect window, over, want;
  } cases[] = {
      {"over the work area", {5, 5, 664, 483}, work, {182, 131, 841, 609}},
      {"over an owner", {0, 0, 362, 101}, {182, 157, 841, 610}, {330, 333, 692, 434}},
      {"owner near the right edge", {0, 0, 362, 101}, {900, 100, 1000, 200}, {662, 100, 1024, 201}},
      {"owner below the work area", {0, 0, 362, 101}, {100, 700, 200, 760}, {0, 639, 362, 740}},
      {"larger than the work area", {0, 0, 1100, 800}, work, {0, 0, 1100, 800}},
  };
  for (const auto& c : cases) {
    const CRect got = CentredRect(c.window, c.over, work);
    EXPECT_EQ(got, c.want) << c.name << ": " << got.left << "," << got.top << " " << got.right << "," << got.bottom;
  }
}

}  // namespace
