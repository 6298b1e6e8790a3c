#pragma once
// The owners of POSIX descriptors and directory streams, for every file of
// the POSIX and Linux layers that opens one (see platform/owned_handle.h).
// No texts.

#include <dirent.h>
#include <unistd.h>

#include "platform/owned_handle.h"

namespace platform::posix {

struct FdTraits {
  using Handle = int;
  static constexpr int Invalid() { return -1; }
  // A close that fails with EINTR has still released the descriptor on
  // Linux: it is never closed twice.
  static bool Close(int fd) { return ::close(fd) == 0; }
};

struct DirTraits {
  using Handle = DIR*;
  static constexpr DIR* Invalid() { return nullptr; }
  static bool Close(DIR* dir) { return ::closedir(dir) == 0; }
};

using OwnedFd = OwnedHandle<FdTraits>;
using OwnedDir = OwnedHandle<DirTraits>;

}  // namespace platform::posix
