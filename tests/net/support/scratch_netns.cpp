// Scratch namespaces for the adapter tests: `ip netns add/del` around the test.

#include "support/scratch_netns.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

}  // namespace scratch
