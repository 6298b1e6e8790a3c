// The real program under Xvfb in a test LAN, driven by keys only: Probe
// reached by Tab and pressed with Space, then the window closed with Escape
// while the sweep still runs. The process must end promptly with status 0.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/testlan.h"

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

// Waits up to `limit` for the process; its exit status, or -1 when it did not end.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

bool Xdotool(const std::string& display, const std::string& args) {
  return testlan::RunCommand({"sh", "-c", "DISPLAY=" + display + " xdotool " + args}).status == 0;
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
  pid_t xvfb = Spawn({"sh", "-c",
                      std::string("exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>") +
                          numberFile + " 2>/dev/null"});
  ASSERT_GT(xvfb, 0);
  std::string display;
  for (int i = 0; i < 200 && display.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream number(numberFile);
    int n = -1;
    if (number >> n) display = ":" + std::to_string(n);
  }
  unlink(numberFile);
  if (display.empty()) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    FAIL() << "Xvfb did not start";
  }

  pid_t program = Spawn({"ip", "netns", "exec", lan.ScannerNamespace(), "env",
                         "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", TOLVANE_BINARY});
  ASSERT_GT(program, 0);
  bool found = false;
  for (int i = 0; i < 50 && !found; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    found = Xdotool(display, "search --name Marisell windowfocus --sync");
  }
  EXPECT_TRUE(found) << "the window did not appear";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the 800 ms reveal, with room for a busy machine
  // The host list has the focus; Probe is the eighth tab stop.
  EXPECT_TRUE(Xdotool(display, "key Tab Tab Tab Tab Tab Tab Tab space"));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // a /20 sweep takes seconds
  EXPECT_TRUE(Xdotool(display, "key Escape"));

  // A hang check, not a speed goal: the window stops the sweep within 200 ms.
  int status = WaitFor(program, std::chrono::seconds(10));
  if (status == -1) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  EXPECT_EQ(status, 0);
  const size_t requests = capture.Stop().size();
  EXPECT_GT(requests, 0u) << "Probe was not pressed";
  EXPECT_LT(requests, 3u * 4093u) << "the sweep had already finished";  // 3 per silent address
}

}  // namespace
