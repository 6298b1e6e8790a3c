// The real program on a private X server in a test LAN, driven by keys only:
// Probe reached by Tab and pressed with Space, then the window closed with
// Escape while the sweep still runs. The process must end promptly with
// status 0. CTest runs it through tests/common/on_xvfb.sh, which gives it
// the server in DISPLAY.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/testlan.h"
#include "tests/common/subprocess.h"

namespace {

subprocess::Result RunOnDisplay(const std::string& display, const std::vector<std::string>& argv) {
  subprocess::RunOptions options;
  options.env = {{"DISPLAY", display}};
  return subprocess::Run(argv, options);
}

bool Xdotool(const std::string& display, std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return RunOnDisplay(display, args).status == 0;
}

// The reveal grows the window from its centre through a shape, which it
// removes at the end: unshaped, the window is whole.
bool Revealed(const std::string& display, const std::string& window) {
  const subprocess::Result info = RunOnDisplay(display, {"xwininfo", "-shape", "-id", window});
  return info.status == 0 && info.output.find("No window shape defined") != std::string::npos;
}

TEST(ProbeClose, EscapeDuringASweepEndsTheProgramWithStatusZero) {
  TESTLAN_REQUIRE_ROOT();
  testlan::TestLan lan(testlan::LanOptions().Hosts(20).Spread());
  ASSERT_TRUE(lan.ok()) << lan.error();

  // Requests at a peer prove the sweep had started and had not finished.
  testlan::PeerCapture capture(lan, "arp[6:2] == 1");
  ASSERT_TRUE(capture.Start()) << capture.error();

  const char* displayVariable = std::getenv("DISPLAY");
  ASSERT_TRUE(displayVariable != nullptr && *displayVariable != '\0')
      << "no X server: CTest runs this test through tests/common/on_xvfb.sh";
  const std::string display = displayVariable;

  subprocess::Child program;
  subprocess::StartOptions onDisplay;
  onDisplay.env = {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}};
  ASSERT_TRUE(program.Start({"ip", "netns", "exec", lan.ScannerNamespace(), TOLVANE_BINARY}, onDisplay))
      << program.error();
  std::string window;
  for (int i = 0; i < 200 && window.empty(); ++i) {  // up to 20 s: a loaded machine starts Qt slowly
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const subprocess::Result found = RunOnDisplay(display, {"xdotool", "search", "--name", "^Marisell$"});
    if (found.status == 0) window = found.output.substr(0, found.output.find('\n'));
  }
  ASSERT_FALSE(window.empty()) << "the window did not appear";
  EXPECT_TRUE(Xdotool(display, {"windowfocus", "--sync", window})) << "the window did not take the focus";
  bool revealed = false;
  for (int i = 0; i < 100 && !revealed; ++i) {
    revealed = Revealed(display, window);
    if (!revealed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(revealed) << "the window's 800 ms reveal did not end";
  // The host list has the focus; Probe is the eighth tab stop.
  EXPECT_TRUE(Xdotool(display, {"key", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"}));
  // A /20 sweep takes seconds: Escape goes once its first request is out.
  EXPECT_TRUE(capture.WaitForFirstFrame(std::chrono::seconds(10))) << "Probe sent no ARP request";
  EXPECT_TRUE(Xdotool(display, {"key", "Escape"}));

  // A hang check, not a speed goal: the window stops the sweep within 200 ms.
  const std::optional<int> status = program.Wait(std::chrono::seconds(10));
  program.Stop(SIGKILL);
  EXPECT_EQ(status, 0) << "a hang, or a crash";
  const std::vector<testlan::Frame> requests = capture.Stop();
  EXPECT_GT(requests.size(), 0u) << "Probe was not pressed";
  // A sweep that runs to its end asks each of the /20's silent addresses
  // three times (the LAN loses nothing); one that Escape stopped leaves
  // some of them short.
  std::map<uint32_t, int> asked;
  for (const testlan::Frame& frame : requests) {
    ASSERT_GE(frame.bytes.size(), 42u);
    const uint8_t* target = frame.bytes.data() + 14 + 24;
    ++asked[uint32_t{target[0]} << 24 | uint32_t{target[1]} << 16 | uint32_t{target[2]} << 8 | target[3]];
  }
  const size_t silent = 4093 - lan.Hosts().size();
  const auto askedInFull = std::count_if(asked.begin(), asked.end(), [](const auto& a) { return a.second >= 3; });
  EXPECT_LT(static_cast<size_t>(askedInFull), silent) << "the sweep went on to its end after Escape";
}

}  // namespace
