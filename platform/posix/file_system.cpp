// The file primitives of platform/file_system.h over POSIX calls on
// descriptors. The name an open reached and the extended attributes, which
// POSIX has no calls for, come from platform/posix/file_system_extras.h.

#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

class PosixFile final : public OpenFile {
 public:
  explicit PosixFile(OwnedFd fd) : m_fd(std::move(fd)) {}

  int fd() const { return m_fd.get(); }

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

  Status Truncate() override {
    if (::ftruncate(m_fd.get(), 0) != 0) return Failed("ftruncate", m_fd.get());
    if (::lseek(m_fd.get(), 0, SEEK_SET) != 0) return Failed("lseek", m_fd.get());
    return {};
  }

  Status Sync() override { return ::fsync(m_fd.get()) == 0 ? Status() : Failed("fsync", m_fd.get()); }

  Status Close() override {
    const int fd = m_fd.get();
    return m_fd.Close() ? Status() : Failed("close", fd);
  }

 private:
  OwnedFd m_fd;
};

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
    facts.regular = S_ISREG(st.st_mode);
    facts.size = static_cast<std::uint64_t>(st.st_size);
    facts.links = static_cast<std::uint64_t>(st.st_nlink);
    // A removed file has no name left to replace.
    facts.where = st.st_nlink > 0 ? posix::OpenFileName(Fd(file)) : fs::path();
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
    error = CreateError::kNone;
    file = std::make_unique<PosixFile>(std::move(fd));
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

  Status Replace(const fs::path& replacement, const fs::path& target, std::unique_ptr<OpenFile>&) override {
    if (::rename(replacement.c_str(), target.c_str()) != 0)
      return Status::FromErrno("rename " + replacement.string(), errno);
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
