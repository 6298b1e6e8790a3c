// Scratch namespaces for the adapter tests: `ip netns add/del` around the
// test, and `ip -n` inside it, run from an argv with no shell in between.

#include "support/scratch_netns.h"

#include <unistd.h>

#include <sstream>
#include <vector>

#include "tests/common/subprocess.h"

namespace scratch {
namespace {

// `ip -n <name>` followed by `args` split at whitespace: adapter names never
// hold spaces, and without a shell a name is never taken for syntax.
subprocess::Result Ip(const std::string& name, const std::string& args) {
  std::vector<std::string> argv = {"ip", "-n", name};
  std::istringstream words(args);
  for (std::string w; words >> w;) argv.push_back(w);
  return subprocess::Run(argv);
}

}  // namespace

ScratchNetns::ScratchNetns(const std::string& tag)
    : m_name("th3-" + tag + "-" + std::to_string(getpid())) {
  // A namespace left by a crashed run of this same pid would make `add` fail.
  subprocess::Run({"ip", "netns", "del", m_name});
  const subprocess::Result add = subprocess::Run({"ip", "netns", "add", m_name});
  if (add.status != 0) {
    m_error = "ip netns add " + m_name + ": " + add.output;
    return;
  }
  m_ok = true;
}

ScratchNetns::~ScratchNetns() {
  if (m_ok) subprocess::Run({"ip", "netns", "del", m_name});
}

bool ScratchNetns::Ip(const std::string& args) {
  const subprocess::Result r = scratch::Ip(m_name, args);
  if (r.status == 0) return true;
  m_error = "ip " + args + ": " + r.output;
  return false;
}

std::string ScratchNetns::IpOutput(const std::string& args) {
  const subprocess::Result r = scratch::Ip(m_name, args);
  if (r.status != 0) {
    m_error = "ip " + args + ": " + r.output;
    return "";
  }
  return r.output;
}

}  // namespace scratch
