// The real program under Xvfb in a test LAN, driven by keys only: Probe
// reached by Tab and pressed with Space, then the window closed with Escape
// while the sweep still runs. The process must end promptly with status 0.

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/testlan.h"
#include "tests/common/subprocess.h"

namespace {

bool Xdotool(const std::string& display, std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  subprocess::RunOptions options;
  options.env = {{"DISPLAY", display}};
  return subprocess::Run(args, options).status == 0;
}

TEST(ProbeClose, EscapeDuringASweepEndsTheProgramWithStatusZero) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(20).Spread());
  ASSERT_TRUE(lan.ok()) << lan.error();

  // Requests at a peer prove the sweep had started and had not finished.
  testlan::PeerCapture capture(lan, "arp[6:2] == 1");
  ASSERT_TRUE(capture.Start()) << capture.error();

  // -displayfd makes the server pick a free display and write its number.
  char numberFile[] = "/tmp/tolvane-display.XXXXXX";
  int numberFd = mkstemp(numberFile);
  ASSERT_GE(numberFd, 0);
  close(numberFd);
  subprocess::Child xvfb;
  subprocess::StartOptions xvfbOutput;
  xvfbOutput.stdoutPath = numberFile;
  xvfbOutput.stderrPath = "/dev/null";
  ASSERT_TRUE(xvfb.Start({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                         xvfbOutput))
      << xvfb.error();
  std::string display;
  for (int i = 0; i < 200 && display.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream number(numberFile);
    int n = -1;
    if (number >> n) display = ":" + std::to_string(n);
  }
  unlink(numberFile);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";

  subprocess::Child program;
  subprocess::StartOptions onDisplay;
  onDisplay.env = {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}};
  ASSERT_TRUE(program.Start({"ip", "netns", "exec", lan.ScannerNamespace(), TOLVANE_BINARY}, onDisplay))
      << program.error();
  bool found = false;
  for (int i = 0; i < 200 && !found; ++i) {  // up to 20 s: a loaded machine starts Qt slowly
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    found = Xdotool(display, {"search", "--name", "Marisell", "windowfocus", "--sync"});
  }
  EXPECT_TRUE(found) << "the window did not appear";
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the 800 ms reveal, with room for a busy machine
  // The host list has the focus; Probe is the eighth tab stop.
  EXPECT_TRUE(Xdotool(display, {"key", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // a /20 sweep takes seconds
  EXPECT_TRUE(Xdotool(display, {"key", "Escape"}));

  // A hang check, not a speed goal: the window stops the sweep within 200 ms.
  const std::optional<int> status = program.Wait(std::chrono::seconds(10));
  program.Stop(SIGKILL);
  xvfb.Stop(SIGTERM);
  EXPECT_EQ(status, 0) << "a hang, or a crash";
  const size_t requests = capture.Stop().size();
  EXPECT_GT(requests, 0u) << "Probe was not pressed";
  EXPECT_LT(requests, 3u * 4093u) << "the sweep had already finished";  // 3 per silent address
}

}  // namespace
