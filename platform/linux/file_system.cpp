// The file primitives of platform/file_system.h over POSIX and Linux calls:
// descriptors, /proc/self/fd for the name an open reached, and the xattr
// calls, which carry POSIX ACLs too.

#include "platform/file_system.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

Status Failed(const char* call, int fd, int code = errno) {
  return Status::FromErrno(std::string(call) + " fd " + std::to_string(fd), code);
}

class PosixFile final : public OpenFile {
 public:
  explicit PosixFile(int fd) : m_fd(fd) {}
  ~PosixFile() override {
    if (m_fd >= 0) ::close(m_fd);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  int fd() const { return m_fd; }

  Status Read(char* buffer, std::size_t size, std::size_t& got) override {
    for (;;) {
      const ssize_t n = ::read(m_fd, buffer, size);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return {};
      }
      if (errno != EINTR) return Failed("read", m_fd);
    }
  }

  Status Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return Failed("write", m_fd);
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }

  Status Truncate() override {
    if (::ftruncate(m_fd, 0) != 0) return Failed("ftruncate", m_fd);
    if (::lseek(m_fd, 0, SEEK_SET) != 0) return Failed("lseek", m_fd);
    return {};
  }

  Status Sync() override { return ::fsync(m_fd) == 0 ? Status() : Failed("fsync", m_fd); }

  Status Close() override {
    const int fd = std::exchange(m_fd, -1);
    return ::close(fd) == 0 ? Status() : Failed("close", fd);
  }

 private:
  int m_fd;
};

int Fd(OpenFile& file) { return static_cast<PosixFile&>(file).fd(); }

// The names of a file's extended attributes, each ending in a zero byte.
Status AttributeNames(int fd, std::string& names) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) {
      // A file system without them: there is nothing to keep.
      if (errno == ENOTSUP) return {};
      return Failed("flistxattr", fd);
    }
    names.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return {};
    }
    if (errno != ERANGE) return Failed("flistxattr", fd);  // ERANGE: it grew meanwhile
  }
  return Failed("flistxattr", fd, ERANGE);
}

Status AttributeValue(int fd, const char* name, std::string& value) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return Failed("fgetxattr", fd);
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return {};
    }
    if (errno != ERANGE) return Failed("fgetxattr", fd);
  }
  return Failed("fgetxattr", fd, ERANGE);
}

template <typename Visit>
void ForEachName(const std::string& names, Visit visit) {
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find('\0', at);
    visit(names.substr(at, end - at));
    at = end == std::string::npos ? names.size() : end + 1;
  }
}

bool HasName(const std::string& names, const std::string& name) {
  bool found = false;
  ForEachName(names, [&](const std::string& each) { found = found || each == name; });
  return found;
}

// Makes the copy's extended attributes (ACLs among them) exactly the
// original's: a default ACL of the directory may have given the copy one.
Status CopyExtendedAttributes(int from, int to) {
  std::string wanted, present;
  Status status = AttributeNames(from, wanted);
  if (status.ok()) status = AttributeNames(to, present);
  if (!status.ok()) return status;
  ForEachName(present, [&](const std::string& name) {
    if (status.ok() && !HasName(wanted, name) && ::fremovexattr(to, name.c_str()) != 0) {
      status = Failed("fremovexattr", to);
    }
  });
  ForEachName(wanted, [&](const std::string& name) {
    std::string value;
    if (status.ok()) status = AttributeValue(from, name.c_str(), value);
    if (status.ok() && ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
      status = Failed("fsetxattr", to);
    }
  });
  return status;
}

class PosixFileSystem final : public FileSystem {
 public:
  Status Open(const fs::path& path, Access access, std::unique_ptr<OpenFile>& file) override {
    // O_NONBLOCK: a FIFO must not wait for its other end. It changes
    // nothing for a regular file.
    const int flags = (access == Access::kWrite ? O_WRONLY : O_RDWR) | O_CREAT | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return Status::FromErrno("open " + path.string(), errno);
    file = std::make_unique<PosixFile>(fd);
    return {};
  }

  Status Inspect(OpenFile& file, FileFacts& facts) override {
    struct stat st {};
    if (::fstat(Fd(file), &st) != 0) return Failed("fstat", Fd(file));
    facts.regular = S_ISREG(st.st_mode);
    facts.size = static_cast<std::uint64_t>(st.st_size);
    facts.links = static_cast<std::uint64_t>(st.st_nlink);
    facts.where.clear();
    std::string where(4096, '\0');
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(Fd(file))).c_str(), where.data(), where.size());
    // A removed file has no name left to replace.
    if (n > 0 && static_cast<std::size_t>(n) < where.size() && st.st_nlink > 0 && where[0] == '/') {
      where.resize(static_cast<std::size_t>(n));
      facts.where = where;
    }
    return {};
  }

  Status CreateNew(const fs::path& path, std::unique_ptr<OpenFile>& file, CreateError& error) override {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int code = errno;
      error = code == EEXIST                     ? CreateError::kExists
              : code == EACCES || code == EPERM ? CreateError::kDenied
                                                 : CreateError::kOther;
      return Status::FromErrno("open " + path.string(), code);
    }
    error = CreateError::kNone;
    file = std::make_unique<PosixFile>(fd);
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
    return CopyExtendedAttributes(from, to);
  }

  Status Replace(const fs::path& replacement, const fs::path& target, std::unique_ptr<OpenFile>&) override {
    if (::rename(replacement.c_str(), target.c_str()) != 0)
      return Status::FromErrno("rename " + replacement.string(), errno);
    // The new file is in place; making the rename durable is best effort,
    // as some file systems cannot sync a directory.
    const fs::path dir = target.parent_path();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      (void)::fsync(fd);
      ::close(fd);
    }
    return {};
  }

  Status Remove(const fs::path& path) override {
    return ::unlink(path.c_str()) == 0 ? Status() : Status::FromErrno("unlink " + path.string(), errno);
  }

  std::vector<std::string> List(const fs::path& dir) override {
    std::vector<std::string> names;
    DIR* stream = ::opendir(dir.empty() ? "." : dir.c_str());
    if (stream == nullptr) return names;
    while (const dirent* entry = ::readdir(stream)) names.emplace_back(entry->d_name);
    ::closedir(stream);
    return names;
  }
};

}  // namespace

FileSystem& SystemFileSystem() {
  static PosixFileSystem system;
  return system;
}

}  // namespace platform
