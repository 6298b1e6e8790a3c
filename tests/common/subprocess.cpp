// Child processes for the tests; see subprocess.h. posix_spawn rather than
// fork: the window and sweep tests have threads running, and a forked child
// of a threaded process may only make async-signal-safe calls, which rules
// out building its environment or redirections after the fork.

#include "tests/common/subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace subprocess {
namespace {

using Clock = std::chrono::steady_clock;

// This process's environment with the overrides applied, as "NAME=value" strings.
std::vector<std::string> Environment(const EnvOverrides& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& [name, value] : overrides) {
      replaced = replaced || entry.compare(0, name.size() + 1, name + "=") == 0;
    }
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

int ExitStatus(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

// Owns the spawn attributes and file actions, which need explicit destruction.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&m_attr);
    posix_spawn_file_actions_init(&m_actions);
    // Its own process group, so a signal reaches whatever it starts in turn;
    // default dispositions and an empty mask, whatever the test process set.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGPIPE, SIGHUP}) sigaddset(&defaults, s);
    posix_spawnattr_setpgroup(&m_attr, 0);
    posix_spawnattr_setsigmask(&m_attr, &none);
    posix_spawnattr_setsigdefault(&m_attr, &defaults);
    posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                          POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&m_actions);
    posix_spawnattr_destroy(&m_attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t* actions() { return &m_actions; }

  // The child's pid, or -1 with the reason in `error`.
  pid_t Spawn(const std::vector<std::string>& argv, const EnvOverrides& overrides, std::string& error) {
    if (argv.empty()) {
      error = "no command";
      return -1;
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> env = Environment(overrides);
    std::vector<char*> argp = Pointers(args), envp = Pointers(env);
    pid_t pid = -1;
    if (const int rc = posix_spawnp(&pid, argp[0], &m_actions, &m_attr, argp.data(), envp.data()); rc != 0) {
      error = "cannot start " + argv[0] + ": " + std::strerror(rc);
      return -1;
    }
    return pid;
  }

 private:
  posix_spawnattr_t m_attr;
  posix_spawn_file_actions_t m_actions;
};

}  // namespace

Result Run(const std::vector<std::string>& argv, const RunOptions& options) {
  Result result;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    result.output = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(setup.actions(), fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(setup.actions(), fds[1], STDERR_FILENO);
  const pid_t pid = setup.Spawn(argv, options.env, result.output);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return result;
  }

  const bool bounded = options.timeout.count() > 0;
  auto deadline = Clock::now() + options.timeout;
  char buf[4096];
  for (;;) {
    int wait = -1;
    if (bounded) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait = static_cast<int>(std::max<long long>(left.count(), 0));
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      if (result.timedOut) break;  // killed, and still no end of the output: stop reading
      // Out of time: end the whole group, then take what it wrote before.
      kill(-pid, SIGKILL);
      result.timedOut = true;
      deadline = Clock::now() + std::chrono::seconds(1);
      continue;
    }
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = result.timedOut ? -1 : ExitStatus(status);
  return result;
}

Child::~Child() {
  if (m_pid > 0) Stop(SIGKILL, std::chrono::milliseconds(0));
}

bool Child::Start(const std::vector<std::string>& argv, const StartOptions& options) {
  if (m_pid > 0) {
    m_error = "already running";
    return false;
  }
  m_status.reset();
  m_error.clear();
  SpawnSetup setup;
  const int flags = O_WRONLY | O_CREAT | O_TRUNC;
  if (!options.stdoutPath.empty()) {
    posix_spawn_file_actions_addopen(setup.actions(), STDOUT_FILENO, options.stdoutPath.c_str(), flags, 0600);
  }
  if (!options.stderrPath.empty() && options.stderrPath == options.stdoutPath) {
    posix_spawn_file_actions_adddup2(setup.actions(), STDOUT_FILENO, STDERR_FILENO);
  } else if (!options.stderrPath.empty()) {
    posix_spawn_file_actions_addopen(setup.actions(), STDERR_FILENO, options.stderrPath.c_str(), flags, 0600);
  }
  m_pid = setup.Spawn(argv, options.env, m_error);
  return m_pid > 0;
}

std::optional<int> Child::Poll() {
  if (m_pid <= 0) return m_status;
  int status = 0;
  pid_t done;
  while ((done = waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (done == m_pid) {
    m_status = ExitStatus(status);
    m_pid = -1;
  }
  return m_status;
}

std::optional<int> Child::Wait(std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  while (!Poll() && m_pid > 0 && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Poll();
}

int Child::Stop(int signal, std::chrono::milliseconds grace) {
  if (m_pid > 0) {
    kill(-m_pid, signal);
    if (!Wait(grace)) {
      kill(-m_pid, SIGKILL);
      int status = 0;
      while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
      }
      m_status = ExitStatus(status);
      m_pid = -1;
    }
  }
  return m_status.value_or(-1);
}

}  // namespace subprocess
