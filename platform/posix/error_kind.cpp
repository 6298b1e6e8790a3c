// Which errno values mean "no permission" (platform/status.h).

#include <cerrno>

#include "platform/status.h"

namespace platform {

bool IsAccessDenied(const Status& status) {
  return !status.ok() && (status.code() == EACCES || status.code() == EPERM);
}

}  // namespace platform
