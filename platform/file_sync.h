#pragma once
// Reading and replacing small files that must survive a crash or a power cut
// whole, such as the host file. The system decides who may read or write
// what, exactly as an open by the file's name would: links are followed by
// the system (with its link protection), and permissions, the read-only
// attribute and other programs' sharing locks apply.
//
// Texts: paths are std::filesystem::path, which holds each system's own
// form; file contents are bytes, never converted; Status texts as
// platform/status.h says.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace platform {

// Reads the file at `path` into `bytes`, creating it empty when missing. The
// file is opened for reading and writing (like fopen "ab+"), so one the user
// may not write is not read either. Only a regular file is read, and no more
// than the size it had when opened; a FIFO, a device or a directory is
// refused at once, without blocking. The read waits while a save in place
// (ReplaceFileContents) is writing the file, so it sees one whole list, and
// holds such saves back meanwhile. A file larger than `maxBytes` is
// refused before anything is read; `size` tells its size then. Bytes read
// before a read error are kept.
Status ReadOrCreateFile(const std::filesystem::path& path, std::string& bytes, std::uint64_t maxBytes,
                        std::uint64_t& size);

// The same for a file that must exist already, opened for reading only:
// a missing file is an error and stays missing.
Status ReadExistingFile(const std::filesystem::path& path, std::string& bytes, std::uint64_t maxBytes,
                        std::uint64_t& size);

// The same, handing the contents to `take` a chunk at a time (at most
// 64 KB), for a reader that need not hold the whole file.
using FileChunkSink = std::function<void(std::string_view chunk)>;
Status ReadExistingFileInChunks(const std::filesystem::path& path, std::uint64_t maxBytes, const FileChunkSink& take);

// Makes `bytes` the contents of the file that opening `path` for writing
// reaches (created as a plain create would when missing), and only if that
// open succeeds. That file is replaced by a synced temporary file beside it
// when the replacement can keep everything it has (owner, group, mode, ACL,
// extended attributes, its other hard links); otherwise, or where its
// directory refuses new files or keeps every name (append-only) or its name
// cannot be renamed onto (a file mounted on its own, another file system),
// it is rewritten in place under
// a lock, with the room for `bytes` set aside first, so that a full disk
// leaves it as it was (a failure half-way through the overwrite does not).
// A name that no longer leads to the file the open reached is never renamed
// onto: the save starts again once. Temporary files that an earlier,
// killed save left beside it are removed, never one a live save holds;
// none is left behind by this one.
Status ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

// The same decisions over any file system, for tests with fake primitives.
Status ReadOrCreateFile(FileSystem& system, const std::filesystem::path& path, std::string& bytes,
                        std::uint64_t maxBytes, std::uint64_t& size);
Status ReadExistingFile(FileSystem& system, const std::filesystem::path& path, std::string& bytes,
                        std::uint64_t maxBytes, std::uint64_t& size);
Status ReplaceFileContents(FileSystem& system, const std::filesystem::path& path, std::string_view bytes);

// Whether `name` is one of the temporary names a replacement of `file` uses.
bool IsTemporaryNameOf(std::string_view name, std::string_view file);

}  // namespace platform
