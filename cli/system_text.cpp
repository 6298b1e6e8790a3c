// File arguments and the system's reasons as UTF-8 (see system_text.h).

#include "cli/system_text.h"

#include "text/cp936.h"

namespace cli {

std::filesystem::path FileArgument(const std::string& utf8) {
  try {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  } catch (const std::filesystem::filesystem_error&) {
    // Bytes that are no UTF-8 (a Linux name may hold any): taken as they are.
    return std::filesystem::path(utf8);
  }
}

std::string ReasonText(const platform::Status& status) { return LocalToUtf8(status.reason()); }

std::string StatusText(const platform::Status& status) {
  if (status.ok()) return "ok";
  return status.call() + ": " + ReasonText(status);
}

}  // namespace cli
