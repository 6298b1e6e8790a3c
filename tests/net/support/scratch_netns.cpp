// Scratch namespaces for the adapter tests: `ip netns add/del` around the
// test, and setns() for the calling thread.

#include "support/scratch_netns.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace scratch {
namespace {

// Runs a shell command with stderr folded into the captured output.
int Run(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    output = std::strerror(errno);
    return -1;
  }
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ScratchNetns::ScratchNetns(const std::string& tag)
    : m_name("th3-" + tag + "-" + std::to_string(getpid())) {
  std::string output;
  // A namespace left by a crashed run of this same pid would make `add` fail.
  Run("ip netns del " + m_name, output);
  if (Run("ip netns add " + m_name, output) != 0) {
    m_error = "ip netns add " + m_name + ": " + output;
    return;
  }
  m_ok = true;
}

ScratchNetns::~ScratchNetns() {
  if (!m_ok) return;
  std::string output;
  Run("ip netns del " + m_name, output);
}

bool ScratchNetns::Ip(const std::string& args) {
  std::string output;
  if (Run("ip -n " + m_name + " " + args, output) == 0) return true;
  m_error = "ip " + args + ": " + output;
  return false;
}

std::string ScratchNetns::IpOutput(const std::string& args) {
  std::string output;
  if (Run("ip -n " + m_name + " " + args, output) != 0) {
    m_error = "ip " + args + ": " + output;
    return "";
  }
  return output;
}

EnterNetns::EnterNetns(const std::string& name) {
  m_original = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  if (m_original < 0) {
    m_error = std::string("open /proc/thread-self/ns/net: ") + std::strerror(errno);
    return;
  }
  std::string path = "/run/netns/" + name;
  int target = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (target < 0) {
    m_error = "open " + path + ": " + std::strerror(errno);
    return;
  }
  if (setns(target, CLONE_NEWNET) != 0) {
    m_error = std::string("setns: ") + std::strerror(errno);
  } else {
    m_ok = true;
  }
  close(target);
}

EnterNetns::~EnterNetns() {
  if (m_original < 0) return;
  if (m_ok && setns(m_original, CLONE_NEWNET) != 0) std::abort();
  close(m_original);
}

}  // namespace scratch
