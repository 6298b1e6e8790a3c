#pragma once
// The few file calls each system provides for platform/file_sync.cpp, which
// makes every decision about reading and replacing a file over them. Kept
// apart from file_sync.h so that tests can put fakes in the system's place.
//
// Texts: paths are std::filesystem::path; the names List returns are UTF-8
// (Linux: the bytes the directory holds, which path::u8string() also
// gives); Status texts as platform/status.h says.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform {

// An open file; the destructor closes it.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // Reads up to `size` bytes at the current position; 0 means the end.
  virtual Status Read(char* buffer, std::size_t size, std::size_t& got) = 0;
  // Writes all of `bytes` at the current position.
  virtual Status Write(std::string_view bytes) = 0;
  // Empties the file and moves to its start.
  virtual Status Truncate() = 0;
  // Returns once the contents are on the disk.
  virtual Status Sync() = 0;
  // Closes now, because closing can report a write that never reached the disk.
  virtual Status Close() = 0;
};

// What an open file turned out to be.
struct FileFacts {
  bool regular = false;  // a plain disk file, not a FIFO, device or directory
  std::uint64_t size = 0;
  std::uint64_t links = 1;      // names the file has
  std::filesystem::path where;  // its own name with every link resolved; empty if the system cannot tell
};

// How a create failed, where the decisions depend on it.
enum class CreateError { kNone, kExists, kDenied, kOther };

class FileSystem {
 public:
  enum class Access {
    kReadWrite,  // like fopen "ab+": who may not write the file does not read it either
    kWrite,      // like fopen "wb", without emptying the file
    kRead,       // like fopen "rb": reading only, and a missing file stays missing
  };

  virtual ~FileSystem() = default;

  // Opens `path` through the system's own checks (permissions, link
  // protection, read-only attribute, sharing locks), creating it empty as a
  // plain create would when it is missing (but for kRead). Never waits on a
  // FIFO or device.
  virtual Status Open(const std::filesystem::path& path, Access access, std::unique_ptr<OpenFile>& file) = 0;
  virtual Status Inspect(OpenFile& file, FileFacts& facts) = 0;
  // Creates a new file at `path` that nobody else can open meanwhile.
  virtual Status CreateNew(const std::filesystem::path& path, std::unique_ptr<OpenFile>& file,
                           CreateError& error) = 0;
  // Gives `copy` what a rename over `original` would otherwise lose: owner,
  // group, mode, ACL, extended attributes. Fails unless all of it was given.
  virtual Status CopyMetadata(OpenFile& original, OpenFile& copy) = 0;
  // Puts the closed file `replacement` in the place of `target` in one step
  // and makes that durable. `target` is the open original, closed here
  // where the system will not replace an open file.
  virtual Status Replace(const std::filesystem::path& replacement, const std::filesystem::path& target,
                         std::unique_ptr<OpenFile>& original) = 0;
  virtual Status Remove(const std::filesystem::path& path) = 0;
  // The names in `dir` (UTF-8), or none when it cannot be read.
  virtual std::vector<std::string> List(const std::filesystem::path& dir) = 0;
};

// This system's calls.
FileSystem& SystemFileSystem();

}  // namespace platform
