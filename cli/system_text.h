#pragma once
// What the command line says about a file or a failure, as UTF-8 on every
// system: a file argument as a path (a path from plain chars reads the ANSI
// code page on Windows), and the system's reasons, which come in the
// locale's encoding (platform/status.h).

#include <filesystem>
#include <string>

#include "platform/status.h"

namespace cli {

// The file a UTF-8 argument names.
std::filesystem::path FileArgument(const std::string& utf8);

// The system's reason for `status`, as UTF-8.
std::string ReasonText(const platform::Status& status);
// "call: reason", as UTF-8.
std::string StatusText(const platform::Status& status);

}  // namespace cli
