// The arguments on a POSIX system: argv, whose bytes are the locale's
// (UTF-8, as everywhere else in this program).

#include "platform/command_line.h"

namespace platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace platform
