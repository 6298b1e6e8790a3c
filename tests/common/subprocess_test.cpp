// The test helper that runs child processes, checked on its own because every
// namespace test leans on it: an argv reaches the program untouched, output
// and status come back, a timeout ends the whole process group, and a
// background child is stopped, escalated to SIGKILL when it will not end,
// and reaped.

#include "tests/common/subprocess.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// True while `pid` is alive; a zombie counts as gone, since whoever adopted it
// may not reap it at once.
bool Alive(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string skip, state;
  return stat >> skip >> skip >> state && state != "Z";
}

TEST(SubprocessRun, ReturnsStatusAndOutput) {
  setenv("TOLVANE_SUBPROCESS_PROBE", "inherited", 1);
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    subprocess::EnvOverrides env;
    int status;
    std::string output;
  } cases[] = {
      {"no shell between argv and the program",
       {"printf", "[%s]", "a b", "'q'", "$HOME", "*", "ñ0"}, {}, 0, "[a b]['q'][$HOME][*][ñ0]"},
      {"stderr folded in, exit status kept",
       {"sh", "-c", "echo out; echo err >&2; exit 7"}, {}, 7, "out\nerr\n"},
      // printenv takes the first of duplicate entries, so an override added
      // beside the inherited value rather than over it shows.
      {"an override replaces the inherited value",
       {"printenv", "TOLVANE_SUBPROCESS_PROBE"}, {{"TOLVANE_SUBPROCESS_PROBE", "set"}}, 0, "set\n"},
      {"the environment is inherited", {"printenv", "TOLVANE_SUBPROCESS_PROBE"}, {}, 0, "inherited\n"},
      {"stdin is empty", {"cat"}, {}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    subprocess::RunOptions options;
    options.env = c.env;
    const subprocess::Result r = subprocess::Run(c.argv, options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, c.output);
    EXPECT_FALSE(r.timedOut);
  }
  unsetenv("TOLVANE_SUBPROCESS_PROBE");
}

TEST(SubprocessRun, AMissingProgramSaysWhy) {
  const subprocess::Result r = subprocess::Run({"/nonexistent/tolvane-tool", "x"});
  EXPECT_EQ(r.status, -1);
  EXPECT_NE(r.output.find("/nonexistent/tolvane-tool"), std::string::npos) << r.output;
}

// The grandchild holds the output pipe open: unless the timeout reaches it
// too, the reader would wait for it.
TEST(SubprocessRun, ATimeoutEndsTheWholeGroupAndKeepsEarlierOutput) {
  subprocess::RunOptions options;
  options.timeout = 300ms;
  const auto start = Clock::now();
  const subprocess::Result r = subprocess::Run({"sh", "-c", "sleep 30 & echo $!; wait"}, options);
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.status, -1);
  const std::string grandchild = r.output.substr(0, r.output.find('\n'));
  ASSERT_FALSE(grandchild.empty());
  for (int i = 0; i < 100 && Alive(grandchild); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(Alive(grandchild));
}

TEST(SubprocessChild, StopSignalsWaitsAndEscalates) {
  struct Case {
    const char* what;
    std::string script;
    int status;
  } cases[] = {
      {"ends on the signal", "sleep 30", -1},
      {"handles it and exits with its own status", "trap 'exit 3' TERM; sleep 30 & wait", 3},
      {"ignores it, so it is killed after the grace", "trap '' TERM; sleep 30 & wait; sleep 30", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    subprocess::Child child;
    ASSERT_TRUE(child.Start({"sh", "-c", c.script})) << child.error();
    std::this_thread::sleep_for(100ms);  // the trap is set
    EXPECT_FALSE(child.Poll());
    const auto start = Clock::now();
    EXPECT_EQ(child.Stop(SIGTERM, 500ms), c.status);
    EXPECT_LT(Clock::now() - start, 3s);
    EXPECT_FALSE(child.running());
    EXPECT_EQ(child.Poll(), c.status);
  }
}

TEST(SubprocessChild, OutputFilesAndExitStatus) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("tolvane-subprocess-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string both = dir / "both.log", out = dir / "out.log", err = dir / "err.log";
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };

  // One file for both streams is opened once, so neither overwrites the other.
  subprocess::Child shared;
  subprocess::StartOptions sharedFile;
  sharedFile.stdoutPath = sharedFile.stderrPath = both;
  ASSERT_TRUE(shared.Start({"sh", "-c", "echo a; echo b >&2; echo c; exit 4"}, sharedFile));
  EXPECT_EQ(shared.Wait(5s), 4);
  EXPECT_EQ(read(both), "a\nb\nc\n");

  subprocess::Child split;
  subprocess::StartOptions splitFiles;
  splitFiles.stdoutPath = out;
  splitFiles.stderrPath = err;
  ASSERT_TRUE(split.Start({"sh", "-c", "echo a; echo b >&2"}, splitFiles));
  EXPECT_EQ(split.Wait(5s), 0);
  EXPECT_EQ(read(out), "a\n");
  EXPECT_EQ(read(err), "b\n");

  subprocess::Child missing;
  EXPECT_FALSE(missing.Start({"/nonexistent/tolvane-tool"}));
  EXPECT_NE(missing.error().find("/nonexistent/tolvane-tool"), std::string::npos) << missing.error();
  EXPECT_EQ(missing.Poll(), std::nullopt);
  std::filesystem::remove_all(dir);
}

}  // namespace
