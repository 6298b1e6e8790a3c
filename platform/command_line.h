#pragma once
// The arguments a command-line program was started with, after its own
// name, as UTF-8: on Linux the bytes as they came; on Windows read from the
// UTF-16 command line, since the ANSI argv holds only what the code page
// can (a Chinese file name under 1252, and "?" for what 936 lacks).

#include <string>
#include <vector>

namespace platform {

// `argc` and `argv` as main received them.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace platform
