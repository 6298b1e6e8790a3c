#pragma once
// Reading and replacing small files that must survive a crash or a power cut
// whole, such as the host file: a reader that nothing on the path can hold
// up, and a replacement whose new contents are on the disk before they take
// the old file's place.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

// Makes entries created or renamed in `dir` durable. Best effort where the
// file system cannot sync a directory.
Status SyncDirectory(const std::filesystem::path& dir);

// Reads the file at `path` into `bytes`, creating it empty when missing. The
// file is opened for reading and writing (like fopen "ab+"), so one the user
// may not write is not read either. Only a regular file is read, and no more
// than the size it had when opened; a FIFO, a device or a directory is
// refused at once, without blocking. Bytes read before a read error are kept.
Status ReadOrCreateFile(const std::filesystem::path& path, std::string& bytes);

// Makes `bytes` the contents of the file `path` names. A symbolic link is
// followed to the file it names (created when missing) and stays a link. The
// new contents go to a temporary file beside that file, which gets the old
// file's owner (where the caller may give it) and mode before the first byte
// is written, and is synced and renamed over it; a new file gets the mode a
// plain create would give. When the directory does not let the caller create
// a file but the file itself is writable, the file is rewritten in place and
// synced instead; a failure half-way then leaves it cut short. No temporary
// file is left behind on any failure.
Status ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

// Test seam: called with the file that receives the contents just before
// ReplaceFileContents writes its first byte. Empty for none.
void SetBeforeContentsWrittenHook(std::function<void(const std::filesystem::path& file)> hook);

}  // namespace platform
