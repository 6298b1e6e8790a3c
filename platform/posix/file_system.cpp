// The file primitives of platform/file_system.h over POSIX calls on
// descriptors. The name an open reached, the extended attributes and the
// reservation of disk space, which POSIX has no calls for (or only one that
// may write zeros over the file), come from platform/posix/file_system_extras.h.
// Saves hold their files with flock, and readers take it shared: a lock
// belongs to the open file, not to the process, and the kernel drops it when
// a killed save's files close, so a file nobody holds is one that no live
// save is writing.

#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/file_system_extras.h"
#include "platform/posix/owned_fd.h"

namespace platform {

Status posix::FdFailure(const char* call, int fd, int code) {
  return Status::FromErrno(std::string(call) + " fd " + std::to_string(fd), code);
}

namespace {

namespace fs = std::filesystem;

using posix::OwnedDir;
using posix::OwnedFd;

Status Failed(const char* call, int fd, int code = errno) { return posix::FdFailure(call, fd, code); }

Status FlockWaiting(int fd, int operation) {
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return Failed("flock", fd);
  }
  return {};
}

class PosixFile final : public OpenFile {
 public:
  explicit PosixFile(OwnedFd fd) : m_fd(std::move(fd)) {}

  int fd() const { return m_fd.get(); }

  // Takes the lock on a second descriptor of the same open file, so that
  // Close can report on the first while the lock lasts until the object goes.
  Status Hold() {
    m_lock = OwnedFd(::fcntl(m_fd.get(), F_DUPFD_CLOEXEC, 0));
    if (!m_lock.valid()) return Failed("fcntl", m_fd.get());
    return FlockWaiting(m_lock.get(), LOCK_EX);
  }

  Status Read(char* buffer, std::size_t size, std::size_t& got) override {
    for (;;) {
      const ssize_t n = ::read(m_fd.get(), buffer, size);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return {};
      }
      if (errno != EINTR) return Failed("read", m_fd.get());
    }
  }

  Status Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(m_fd.get(), bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return Failed("write", m_fd.get());
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }

  Status Lock() override { return Hold(); }

  Status LockShared() override { return FlockWaiting(m_fd.get(), LOCK_SH); }

  Status Reserve(std::uint64_t size) override {
    struct stat st {};
    if (::fstat(m_fd.get(), &st) != 0) return Failed("fstat", m_fd.get());
    bool supported = true;
    Status status = posix::ReserveBlocks(m_fd.get(), size, supported);
    // Without the call, zeros written past the end take at least the blocks
    // of the growth; the old bytes are never written here.
    if (!supported) status = WriteZerosPast(static_cast<std::uint64_t>(st.st_size), size);
    if (!status.ok() && ::ftruncate(m_fd.get(), st.st_size) != 0) return Failed("ftruncate", m_fd.get());
    return status;
  }

  Status Rewind() override {
    return ::lseek(m_fd.get(), 0, SEEK_SET) == 0 ? Status() : Failed("lseek", m_fd.get());
  }

  Status SetLength(std::uint64_t size) override {
    return ::ftruncate(m_fd.get(), static_cast<off_t>(size)) == 0 ? Status() : Failed("ftruncate", m_fd.get());
  }

  Status Sync() override { return ::fsync(m_fd.get()) == 0 ? Status() : Failed("fsync", m_fd.get()); }

  Status Close() override {
    const int fd = m_fd.get();
    return m_fd.Close() ? Status() : Failed("close", fd);
  }

 private:
  Status WriteZerosPast(std::uint64_t end, std::uint64_t size) {
    static const char zeros[64 * 1024] = {};
    while (end < size) {
      const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size - end, sizeof zeros));
      const ssize_t n = ::pwrite(m_fd.get(), zeros, chunk, static_cast<off_t>(end));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Failed("pwrite", m_fd.get(), n < 0 ? errno : ENOSPC);
      end += static_cast<std::uint64_t>(n);
    }
    return {};
  }

  OwnedFd m_fd;
  OwnedFd m_lock;
};

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

int Fd(OpenFile& file) { return static_cast<PosixFile&>(file).fd(); }

class PosixFileSystem final : public FileSystem {
 public:
  Status Open(const fs::path& path, Access access, std::unique_ptr<OpenFile>& file) override {
    // O_NONBLOCK: a FIFO must not wait for its other end. It changes
    // nothing for a regular file.
    const int mode = access == Access::kRead ? O_RDONLY : (access == Access::kWrite ? O_WRONLY : O_RDWR) | O_CREAT;
    const int flags = mode | O_NONBLOCK | O_CLOEXEC;
    OwnedFd fd(::open(path.c_str(), flags, 0666));
    if (!fd.valid()) return Status::FromErrno("open " + path.string(), errno);
    file = std::make_unique<PosixFile>(std::move(fd));
    return {};
  }

  Status Inspect(OpenFile& file, FileFacts& facts) override {
    struct stat st {};
    if (::fstat(Fd(file), &st) != 0) return Failed("fstat", Fd(file));
    facts.kernelFile = S_ISREG(st.st_mode) && posix::OnKernelFileSystem(Fd(file));
    facts.regular = S_ISREG(st.st_mode) && !facts.kernelFile;
    facts.size = static_cast<std::uint64_t>(st.st_size);
    facts.links = static_cast<std::uint64_t>(st.st_nlink);
    facts.id = IdentityOf(st);
    // A removed file has no name left to replace.
    facts.where = st.st_nlink > 0 ? posix::OpenFileName(Fd(file)) : fs::path();
    return {};
  }

  Status Identify(const fs::path& path, FileIdentity& id) override {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return Status::FromErrno("lstat " + path.string(), errno);
    id = IdentityOf(st);
    return {};
  }

  Status CreateNew(const fs::path& path, std::unique_ptr<OpenFile>& file, CreateError& error) override {
    OwnedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) {
      const int code = errno;
      error = code == EEXIST                     ? CreateError::kExists
              : code == EACCES || code == EPERM ? CreateError::kDenied
                                                 : CreateError::kOther;
      return Status::FromErrno("open " + path.string(), code);
    }
    auto created = std::make_unique<PosixFile>(std::move(fd));
    Status held = created->Hold();
    struct stat st {};
    if (held.ok() && ::fstat(created->fd(), &st) != 0) held = Failed("fstat", created->fd());
    if (!held.ok()) {
      error = CreateError::kOther;
      (void)::unlink(path.c_str());
      return held;
    }
    // Another save's clean-up may have taken the file before it was held:
    // then its name is free again, or someone else's.
    if (st.st_nlink == 0) {
      error = CreateError::kExists;
      return Status::FromErrno("open " + path.string(), EEXIST);
    }
    error = CreateError::kNone;
    file = std::move(created);
    return {};
  }

  Status CopyMetadata(OpenFile& original, OpenFile& copy) override {
    const int from = Fd(original), to = Fd(copy);
    struct stat st {};
    if (::fstat(from, &st) != 0) return Failed("fstat", from);
    // Ownership first, as it clears set-id bits. Only root may give a file
    // away, and others only a group they are in: then it cannot be kept.
    if (::fchown(to, st.st_uid, st.st_gid) != 0) return Failed("fchown", to);
    if (::fchmod(to, st.st_mode & 07777) != 0) return Failed("fchmod", to);
    // Last, as setting an ACL also sets the mode's group bits.
    return posix::CopyExtendedAttributes(from, to);
  }

  Status Replace(const fs::path& replacement, const fs::path& target, std::unique_ptr<OpenFile>&,
                 ReplaceError& error) override {
    if (::rename(replacement.c_str(), target.c_str()) != 0) {
      const int code = errno;
      // EBUSY: the target is a mount point of its own (a file bind-mounted
      // alone); EXDEV: it lies on another file system; EPERM: its directory
      // keeps every name (append-only).
      error = code == EBUSY || code == EXDEV || code == EPERM ? ReplaceError::kCannotRename : ReplaceError::kOther;
      return Status::FromErrno("rename " + replacement.string(), code);
    }
    error = ReplaceError::kNone;
    // The new file is in place; making the rename durable is best effort,
    // as some file systems cannot sync a directory.
    const fs::path dir = target.parent_path();
    const OwnedFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) (void)::fsync(fd.get());
    return {};
  }

  Status Remove(const fs::path& path) override {
    return ::unlink(path.c_str()) == 0 ? Status() : Status::FromErrno("unlink " + path.string(), errno);
  }

  Status RemoveAbandoned(const fs::path& path) override {
    // Looked at before opening, so a FIFO or a device is never opened.
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) return Status::FromErrno("lstat " + path.string(), errno);
    if (!S_ISREG(named.st_mode) || named.st_nlink != 1 || named.st_uid != ::geteuid())
      return Status::Failure("unlink " + path.string(), "not a file a save left");
    const OwnedFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return Status::FromErrno("open " + path.string(), errno);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) return Failed("fstat", fd.get());
    if (IdentityOf(opened) != IdentityOf(named)) return Status::Failure("unlink " + path.string(), "changed meanwhile");
    // Held: a live save is writing it. Once locked here, check that the
    // name still leads to it, as the save that made it may have renamed it.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return Failed("flock", fd.get());
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0 || IdentityOf(now) != IdentityOf(opened) || now.st_nlink != 1)
      return Status::Failure("unlink " + path.string(), "changed meanwhile");
    return Remove(path);
  }

  bool KeepsEveryName(const fs::path& dir) override { return posix::DirectoryKeepsNames(dir); }

  std::vector<std::string> List(const fs::path& dir) override {
    std::vector<std::string> names;
    const OwnedDir stream(::opendir(dir.empty() ? "." : dir.c_str()));
    if (!stream.valid()) return names;
    while (const dirent* entry = ::readdir(stream.get())) names.emplace_back(entry->d_name);
    return names;
  }
};

}  // namespace

FileSystem& SystemFileSystem() {
  static PosixFileSystem system;
  return system;
}

}  // namespace platform
