// POSIX implementation of platform/file_sync.h.

#include "platform/file_sync.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// Owns a descriptor, so every early return closes it.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(m_fd, other.m_fd);
    return *this;
  }

  int get() const { return m_fd; }
  // Closes now, because close can report a write that never reached the disk.
  int Close() { return ::close(std::exchange(m_fd, -1)); }

 private:
  int m_fd;
};

}  // namespace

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

Status ReadOrCreateFile(const std::filesystem::path& path, std::string& bytes) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer. It does not
  // change how a regular file reads.
  Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
  if (fd.get() < 0) return Status::FromErrno("open " + path.string(), errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Status::FromErrno("fstat " + path.string(), errno);
  // A FIFO or a device such as /dev/zero may never end.
  if (!S_ISREG(st.st_mode)) return Status::Failure("open " + path.string(), "not a regular file");

  // The size at opening bounds the read, even if a writer keeps appending.
  auto left = static_cast<std::uintmax_t>(st.st_size);
  char buffer[64 * 1024];
  while (left > 0) {
    ssize_t n = ::read(fd.get(), buffer, static_cast<std::size_t>(std::min<std::uintmax_t>(left, sizeof buffer)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::FromErrno("read " + path.string(), errno);
    }
    if (n == 0) break;  // it shrank meanwhile
    bytes.append(buffer, static_cast<std::size_t>(n));
    left -= static_cast<std::uintmax_t>(n);
  }
  return {};
}

}  // namespace platform
