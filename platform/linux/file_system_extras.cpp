// The Linux side of platform/posix/file_system_extras.h: /proc/self/fd for
// the name an open file is reached by, the xattr calls, which carry POSIX
// ACLs too, and fallocate, which unlike posix_fallocate never falls back to
// writing into the file.

#include "platform/posix/file_system_extras.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace platform {
namespace {

// The names of a file's extended attributes, each ending in a zero byte.
Status AttributeNames(int fd, std::string& names) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) {
      // A file system without them: there is nothing to keep.
      if (errno == ENOTSUP) return {};
      return posix::FdFailure("flistxattr", fd, errno);
    }
    names.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return {};
    }
    if (errno != ERANGE) return posix::FdFailure("flistxattr", fd, errno);  // ERANGE: it grew meanwhile
  }
  return posix::FdFailure("flistxattr", fd, ERANGE);
}

Status AttributeValue(int fd, const char* name, std::string& value) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return posix::FdFailure("fgetxattr", fd, errno);
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return {};
    }
    if (errno != ERANGE) return posix::FdFailure("fgetxattr", fd, errno);
  }
  return posix::FdFailure("fgetxattr", fd, ERANGE);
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

}  // namespace

std::filesystem::path posix::OpenFileName(int fd) {
  std::string where(4096, '\0');
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), where.data(), where.size());
  // Anything but an absolute name (an anonymous file, a cut-off one) is no name to replace.
  if (n <= 0 || static_cast<std::size_t>(n) >= where.size() || where[0] != '/') return {};
  where.resize(static_cast<std::size_t>(n));
  return where;
}

Status posix::ReserveBlocks(int fd, std::uint64_t size, bool& supported) {
  supported = true;
  if (size == 0) return {};
  // Mode 0 allocates what [0, size) lacks and leaves the bytes held alone.
  for (;;) {
    if (::fallocate(fd, 0, 0, static_cast<off_t>(size)) == 0) return {};
    if (errno == EINTR) continue;
    if (errno == EOPNOTSUPP) {
      supported = false;
      return {};
    }
    return posix::FdFailure("fallocate", fd, errno);
  }
}

// A default ACL of the directory may have given the copy attributes the
// original lacks: those go.
Status posix::CopyExtendedAttributes(int from, int to) {
  std::string wanted, present;
  Status status = AttributeNames(from, wanted);
  if (status.ok()) status = AttributeNames(to, present);
  if (!status.ok()) return status;
  ForEachName(present, [&](const std::string& name) {
    if (status.ok() && !HasName(wanted, name) && ::fremovexattr(to, name.c_str()) != 0) {
      status = posix::FdFailure("fremovexattr", to, errno);
    }
  });
  ForEachName(wanted, [&](const std::string& name) {
    std::string value;
    if (status.ok()) status = AttributeValue(from, name.c_str(), value);
    if (status.ok() && ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
      status = posix::FdFailure("fsetxattr", to, errno);
    }
  });
  return status;
}

}  // namespace platform
