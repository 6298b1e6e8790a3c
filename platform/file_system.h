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
  // Waits until no other save holds the file, and holds it until the object
  // goes (not Close): for a file rewritten in place.
  virtual Status Lock() = 0;
  // Waits until no save in place holds the file, and keeps such saves
  // waiting until the object goes: for a reader, which then sees one whole
  // list. Readers do not wait for each other.
  virtual Status LockShared() = 0;
  // Sets aside room for `size` bytes from the start, so that writing them
  // cannot run out of space, without changing a byte the file holds; it may
  // grow, with zeros. On failure its length is as before.
  virtual Status Reserve(std::uint64_t size) = 0;
  // Moves to the start.
  virtual Status Rewind() = 0;
  // Cuts the file to `size` bytes, or lengthens it with zeros.
  virtual Status SetLength(std::uint64_t size) = 0;
  // Returns once the contents are on the disk.
  virtual Status Sync() = 0;
  // Closes now, because closing can report a write that never reached the
  // disk. A file made by CreateNew stays held against other saves' clean-up
  // until the object goes.
  virtual Status Close() = 0;
};

// Which file a name or an open file is, whatever it is called.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What an open file turned out to be.
struct FileFacts {
  bool regular = false;  // a plain disk file, not a FIFO, device or directory
  // Not regular either: a file of a kernel file system (Linux /proc, /sys),
  // whose contents are the kernel's state and settings, no stored bytes.
  bool kernelFile = false;
  std::uint64_t size = 0;
  std::uint64_t links = 1;      // names the file has
  std::filesystem::path where;  // its own name with every link resolved; empty if the system cannot tell
  FileIdentity id;
};

// How a create failed, where the decisions depend on it. kExists also
// stands for a new file another save's clean-up took before it was held.
enum class CreateError { kNone, kExists, kDenied, kOther };

// How a replace failed: kCannotRename where the name cannot be renamed onto
// at all (a file mounted on its own, another file system), though the file
// itself may still be written.
enum class ReplaceError { kNone, kCannotRename, kOther };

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
  // Which file `path` names now, a final symbolic link not followed.
  virtual Status Identify(const std::filesystem::path& path, FileIdentity& id) = 0;
  // Creates a new file at `path` that nobody else can open meanwhile, held
  // against other saves' clean-up (RemoveAbandoned) from the start.
  virtual Status CreateNew(const std::filesystem::path& path, std::unique_ptr<OpenFile>& file,
                           CreateError& error) = 0;
  // Gives `copy` what a rename over `original` would otherwise lose: owner,
  // group, mode, ACL, extended attributes. Fails unless all of it was given.
  virtual Status CopyMetadata(OpenFile& original, OpenFile& copy) = 0;
  // Puts the closed file `replacement` in the place of `target` in one step
  // and makes that durable. `target` is the open original, closed here
  // where the system will not replace an open file.
  virtual Status Replace(const std::filesystem::path& replacement, const std::filesystem::path& target,
                         std::unique_ptr<OpenFile>& original, ReplaceError& error) = 0;
  virtual Status Remove(const std::filesystem::path& path) = 0;
  // Whether `dir` takes new names but lets none be removed or renamed onto
  // (Linux: an append-only directory), so that a temporary file made there
  // could neither take a file's place nor go again.
  virtual bool KeepsEveryName(const std::filesystem::path& dir) = 0;
  // Removes `path` only if the system says it is what a killed save leaves:
  // a regular file (not a link, FIFO or device) with one name, owned by
  // this user, that no live save holds.
  virtual Status RemoveAbandoned(const std::filesystem::path& path) = 0;
  // The names in `dir` (UTF-8), or none when it cannot be read.
  virtual std::vector<std::string> List(const std::filesystem::path& dir) = 0;
};

// This system's calls.
FileSystem& SystemFileSystem();

}  // namespace platform
