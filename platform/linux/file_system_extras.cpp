// The Linux side of platform/posix/file_system_extras.h: /proc/self/fd for
// the name an open file is reached by, the xattr calls, which carry POSIX
// ACLs too, fallocate, which unlike posix_fallocate never falls back to
// writing into the file, fstatfs for the kernel's own file systems and the
// inode flags for an append-only directory.

#include "platform/posix/file_system_extras.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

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

bool posix::OnKernelFileSystem(int fd) {
  // The file systems whose regular-looking files are the kernel's interface.
  // configfs and fusectl have no name in <linux/magic.h>.
  static const decltype(statfs::f_type) kKernel[] = {
      PROC_SUPER_MAGIC, SYSFS_MAGIC,    DEBUGFS_MAGIC, TRACEFS_MAGIC,  SECURITYFS_MAGIC, CGROUP_SUPER_MAGIC,
      CGROUP2_SUPER_MAGIC, EFIVARFS_MAGIC, BPF_FS_MAGIC,  PSTOREFS_MAGIC, SELINUX_MAGIC,    SMACK_MAGIC,
      BINFMTFS_MAGIC,   0x62656570 /* configfs */,     0x65735543 /* fusectl */};
  struct statfs info {};
  if (::fstatfs(fd, &info) != 0) return false;
  return std::find(std::begin(kKernel), std::end(kKernel), info.f_type) != std::end(kKernel);
}

bool posix::DirectoryKeepsNames(const std::filesystem::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  const bool keeps = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
  ::close(fd);
  return keeps;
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
