#pragma once
// What the POSIX file primitives (platform/posix/file_system.cpp) need
// beyond POSIX: the name an open file is reached by, its extended
// attributes, disk space set aside without writing, kernel file systems and
// append-only directories. Each POSIX system defines these in its own folder
// (platform/linux/file_system_extras.cpp). Status texts as
// platform/status.h says.

#include <cstdint>
#include <filesystem>

#include "platform/status.h"

namespace platform::posix {

// The failure of `call` on descriptor `fd` with errno `code`.
Status FdFailure(const char* call, int fd, int code);

// The absolute name the open file `fd` is reached by now, every link
// resolved; empty when the system cannot tell.
std::filesystem::path OpenFileName(int fd);

// Sets aside the disk blocks of the first `size` bytes of `fd` without
// changing a byte it holds, lengthening it with zeros if needed.
// `supported` is false where the file system has no such call; nothing is
// done then.
Status ReserveBlocks(int fd, std::uint64_t size, bool& supported);

// Whether the open file `fd` lies on a kernel file system (Linux: proc,
// sysfs and their kin), whose files look regular but hold no stored bytes.
bool OnKernelFileSystem(int fd);

// Whether directory `dir` lets names be added but none removed or replaced
// (Linux: the append-only attribute); false when the system cannot tell.
bool DirectoryKeepsNames(const std::filesystem::path& dir);

// Makes the extended attributes of `to` (ACLs among them) exactly those of
// `from`; a file system without them has nothing to copy.
Status CopyExtendedAttributes(int from, int to);

}  // namespace platform::posix
