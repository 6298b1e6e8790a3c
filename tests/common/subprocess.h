#pragma once
// Child processes for the tests: the one way a test runs a command, waits for
// it, or keeps a server beside it. Commands are argv vectors and never pass
// through a shell, so an adapter or file name with spaces, quotes or bytes
// outside ASCII reaches the program exactly as written. Each child leads its
// own process group, so a timeout or Stop also ends whatever it started.
// Children inherit the calling thread's network namespace.
//
//   auto r = subprocess::Run({"ip", "-n", ns, "link", "show"});
//   subprocess::Child server;
//   ASSERT_TRUE(server.Start({"tcpdump", ...})) << server.error();
//   ... server.Stop(SIGTERM);

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace subprocess {

// Variables set on top of this process's environment, replacing any of the same name.
using EnvOverrides = std::vector<std::pair<std::string, std::string>>;

struct Result {
  int status = -1;        // exit status; -1 when it could not start, a signal ended it, or it timed out
  std::string output;     // stdout and stderr together, in the order written; why it could not start
  bool timedOut = false;  // killed at the timeout
};

struct RunOptions {
  std::chrono::milliseconds timeout{0};  // 0: wait as long as it takes
  EnvOverrides env;
};

// Runs argv[0] (looked up in PATH) with stdin from /dev/null and waits for it.
Result Run(const std::vector<std::string>& argv, const RunOptions& options = {});

struct StartOptions {
  EnvOverrides env;
  std::string stdoutPath;  // created or truncated; empty: this process's own stdout
  std::string stderrPath;  // likewise; the same path as stdoutPath shares one file
};

// A child left running while the test goes on. One still running when the
// object goes is killed and reaped, so a failed assertion leaves no server behind.
class Child {
 public:
  Child() = default;
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // False with error() set when it could not start (or one is already running).
  bool Start(const std::vector<std::string>& argv, const StartOptions& options = {});
  bool running() const { return m_pid > 0; }
  const std::string& error() const { return m_error; }

  // The exit status once it has ended (-1 for a signal); nullopt while it runs
  // or when it never started.
  std::optional<int> Poll();
  // Poll, waiting up to `limit` for the end.
  std::optional<int> Wait(std::chrono::milliseconds limit);
  // Sends `signal` to its process group, gives it `grace` to end, then kills
  // it; reaps it and returns what Poll would. Nothing happens when it has ended.
  int Stop(int signal = SIGTERM, std::chrono::milliseconds grace = std::chrono::seconds(2));

 private:
  pid_t m_pid = -1;
  std::optional<int> m_status;
  std::string m_error;
};

}  // namespace subprocess
