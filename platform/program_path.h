#pragma once
// The running program's own file, as the system names it (UTF-8), for
// advice such as which file to grant a capability. Empty when the system
// cannot tell.

#include <string>

namespace platform {

std::string ProgramPath();

}  // namespace platform
