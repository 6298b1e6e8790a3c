// The running program's file on Linux: the kernel's link to it.

#include "platform/program_path.h"

#include <unistd.h>

namespace platform {

std::string ProgramPath() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  path.resize(static_cast<size_t>(n));
  return path;
}

}  // namespace platform
