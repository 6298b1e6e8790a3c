#pragma once
// Pushing written data to the disk, for files that must survive a crash or a
// power cut whole: the host file is replaced only after its new contents are
// on the disk, and the rename itself is made durable through its directory.

#include <cstdio>
#include <filesystem>

#include "platform/status.h"

namespace platform {

// Flushes the stream's buffer and the file's data to the disk.
Status SyncFile(std::FILE* file);

// Makes entries created or renamed in `dir` durable. Best effort where the
// file system cannot sync a directory.
Status SyncDirectory(const std::filesystem::path& dir);

}  // namespace platform
