// The arguments on Windows: the UTF-16 command line, split by the system's
// own rules, each argument turned into UTF-8.

#include "platform/command_line.h"

// After <windows.h>, which it needs.
#include "platform/windows/win_support.h"
#include <shellapi.h>

#include "text/win32/utf16.h"

namespace platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) args.push_back(NarrowUtf8(wide[i]));
    LocalFree(wide);
    return args;
  }
  // Only without memory: the ANSI arguments, whatever they kept.
  for (int i = 1; i < argc; ++i) args.push_back(NarrowUtf8(WideAnsi(argv[i])));
  return args;
}

}  // namespace platform
