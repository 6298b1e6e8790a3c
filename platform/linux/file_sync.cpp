// POSIX implementation of platform/file_sync.h.

#include "platform/file_sync.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

Status SyncFile(std::FILE* file) {
  if (std::fflush(file) != 0) return Status::FromErrno("fflush", errno);
  if (::fsync(::fileno(file)) != 0) return Status::FromErrno("fsync", errno);
  return {};
}

Status SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::FromErrno("open", errno);
  Status result;
  // Some file systems cannot sync a directory; the rename has happened all the same.
  if (::fsync(fd) != 0 && errno != EINVAL) result = Status::FromErrno("fsync", errno);
  ::close(fd);
  return result;
}

}  // namespace platform
