#pragma once
// Pushing written data to the disk, for files that must survive a crash or a
// power cut whole: the host file is replaced only after its new contents are
// on the disk, and the rename itself is made durable through its directory.

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/status.h"

namespace platform {

// Flushes the stream's buffer and the file's data to the disk.
Status SyncFile(std::FILE* file);

// Makes entries created or renamed in `dir` durable. Best effort where the
// file system cannot sync a directory.
Status SyncDirectory(const std::filesystem::path& dir);

// Reads the file at `path` into `bytes`, creating it empty when missing. The
// file is opened for reading and writing (like fopen "ab+"), so one the user
// may not write is not read either. Only a regular file is read, and no more
// than the size it had when opened; a FIFO, a device or a directory is
// refused at once, without blocking. Bytes read before a read error are kept.
Status ReadOrCreateFile(const std::filesystem::path& path, std::string& bytes);

}  // namespace platform
