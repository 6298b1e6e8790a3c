// POSIX implementation of platform/file_sync.h.

#include "platform/file_sync.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

std::function<void(const std::filesystem::path&)>& BeforeContentsWritten() {
  static std::function<void(const std::filesystem::path&)> hook;
  return hook;
}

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

Status WriteAll(int fd, std::string_view bytes, const std::filesystem::path& file) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::FromErrno("write " + file.string(), errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Writes the contents, then makes them durable; the file's mode is already final.
Status WriteContents(Descriptor& fd, std::string_view bytes, const std::filesystem::path& file) {
  if (BeforeContentsWritten()) BeforeContentsWritten()(file);
  Status status = WriteAll(fd.get(), bytes, file);
  if (status.ok() && ::fsync(fd.get()) != 0) status = Status::FromErrno("fsync " + file.string(), errno);
  if (fd.Close() != 0 && status.ok()) status = Status::FromErrno("close " + file.string(), errno);
  return status;
}

// The file a chain of symbolic links ends at; it may not exist yet.
Status FollowLinks(std::filesystem::path path, std::filesystem::path& target) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return Status::FromErrno("lstat " + path.string(), errno);
      target = path;
      return {};
    }
    if (!S_ISLNK(st.st_mode)) {
      target = path;
      return {};
    }
    std::string link(PATH_MAX, '\0');
    ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return Status::FromErrno("readlink " + path.string(), errno);
    if (static_cast<std::size_t>(n) == link.size()) return Status::FromErrno("readlink " + path.string(), ENAMETOOLONG);
    link.resize(static_cast<std::size_t>(n));
    std::filesystem::path next(link);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return Status::FromErrno("readlink " + path.string(), ELOOP);
}

// For a directory that refuses new files: the file itself may still be writable.
Status RewriteInPlace(const std::filesystem::path& target, std::string_view bytes, const Status& createFailure) {
  Descriptor fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return Status::FromErrno("open " + target.string(), errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Status::FromErrno("fstat " + target.string(), errno);
  if (!S_ISREG(st.st_mode)) return createFailure;
  if (::ftruncate(fd.get(), 0) != 0) return Status::FromErrno("ftruncate " + target.string(), errno);
  return WriteContents(fd, bytes, target);
}

}  // namespace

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

Status ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes) {
  // A link in the file's place stays; the file it names is replaced, so the
  // temporary file must be made in that file's directory for the rename.
  std::filesystem::path target;
  Status status = FollowLinks(path, target);
  if (!status.ok()) return status;
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;

  // A replacement starts private and gets the old mode once its owner is
  // set; a new file gets 0666 less the umask (and any default ACL), exactly
  // as a plain create gives it.
  const mode_t createMode = replacing ? 0600 : 0666;
  std::random_device seed;
  std::mt19937 gen(seed());
  std::filesystem::path temp;
  Descriptor fd;
  int createError = 0;
  for (int attempt = 0; attempt < 16 && fd.get() < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(gen()));
    temp = target;
    temp += suffix;
    fd = Descriptor(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode));
    createError = fd.get() < 0 ? errno : 0;
    if (createError != 0 && createError != EEXIST) break;
  }
  if (fd.get() < 0) {
    status = Status::FromErrno("open " + temp.string(), createError);
    if (replacing && (status.code() == EACCES || status.code() == EPERM)) {
      return RewriteInPlace(target, bytes, status);
    }
    return status;
  }

  if (replacing) {
    // Only root may give the file to its old owner; anyone else keeps at
    // least its group if they are in it. Ownership goes first, as it clears
    // set-id bits.
    if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) (void)::fchown(fd.get(), static_cast<uid_t>(-1), old.st_gid);
    // Best effort like the ownership: the file is private until then anyway.
    (void)::fchmod(fd.get(), old.st_mode & 07777);
  }
  status = WriteContents(fd, bytes, temp);
  if (status.ok() && ::rename(temp.c_str(), target.c_str()) != 0) {
    status = Status::FromErrno("rename " + temp.string(), errno);
  }
  if (!status.ok()) {
    ::unlink(temp.c_str());
    return status;
  }
  // The new file is in place; making the rename durable is best effort.
  SyncDirectory(target.parent_path());
  return status;
}

void SetBeforeContentsWrittenHook(std::function<void(const std::filesystem::path& file)> hook) {
  BeforeContentsWritten() = std::move(hook);
}

}  // namespace platform
