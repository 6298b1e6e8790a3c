// The decisions of platform/file_sync.h, written once over the primitives of
// platform/file_system.h: open through the system first, then replace the
// file that open reached by a synced temporary file beside it, or rewrite it
// in place, under a lock and with its room set aside, where a replacement
// would lose something or cannot be made; never rename onto a name that no
// longer leads to the file; clean up only what killed saves left; bound
// what a read takes, and read no list a save in place is half-way through.

#include "platform/file_sync.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// For the call part of a Status: never throws, whatever the name holds.
std::string Describe(const fs::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryHexDigits = 8;

fs::path TemporaryNameFor(const fs::path& file, unsigned random) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x%s", random, kTemporarySuffix.data());
  fs::path temp = file;
  temp += suffix;
  return temp;
}

// Opens `path` and refuses what is not a regular file: a FIFO or a device
// such as /dev/zero may never end, and is no list to replace; nor is a
// kernel's file, which only looks regular and has nowhere for a temporary
// file beside it.
Status OpenRegularFile(FileSystem& system, const fs::path& path, FileSystem::Access access,
                       std::unique_ptr<OpenFile>& file, FileFacts& facts) {
  Status status = system.Open(path, access, file);
  if (status.ok()) status = system.Inspect(*file, facts);
  if (status.ok() && facts.kernelFile)
    status = Status::Failure("open " + Describe(path), "not a regular file but a special file of the kernel (/proc, /sys)");
  else if (status.ok() && !facts.regular)
    status = Status::Failure("open " + Describe(path), "not a regular file");
  return status;
}

// Writes the contents from the file's current position, cuts off what
// followed them if `cut` (an old list's tail), then makes them durable and
// closes the file.
Status WriteContents(OpenFile& file, std::string_view bytes, bool cut) {
  Status status = file.Write(bytes);
  if (status.ok() && cut) status = file.SetLength(bytes.size());
  if (status.ok()) status = file.Sync();
  Status closed = file.Close();
  return status.ok() ? closed : status;
}

// Other saves in place wait meanwhile. The room for the new list is set
// aside before its first byte overwrites an old one, so a full disk leaves
// the old list whole; the old list's tail goes last.
Status RewriteInPlace(OpenFile& file, std::string_view bytes) {
  Status status = file.Lock();
  if (status.ok()) status = file.Reserve(bytes.size());
  if (status.ok()) status = file.Rewind();
  return status.ok() ? WriteContents(file, bytes, true) : status;
}

// A save killed between creating its temporary file and renaming it leaves
// that file behind; the next save of the same file takes it away. Which of
// them is really left over (and not another save's, still being written)
// the system tells.
void RemoveLeftTemporaries(FileSystem& system, const fs::path& file) {
  const std::string name = Describe(file.filename());
  for (const std::string& entry : system.List(file.parent_path())) {
    if (IsTemporaryNameOf(entry, name))
      (void)system.RemoveAbandoned(file.parent_path() / fs::path(std::u8string(entry.begin(), entry.end())));
  }
}

Status CreateTemporaryBeside(FileSystem& system, const fs::path& file, std::unique_ptr<OpenFile>& temp,
                             fs::path& tempPath, CreateError& error) {
  std::random_device seed;
  std::mt19937 gen(seed());
  Status status;
  for (int attempt = 0; attempt < 16; ++attempt) {
    tempPath = TemporaryNameFor(file, static_cast<unsigned>(gen()));
    error = CreateError::kNone;
    status = system.CreateNew(tempPath, temp, error);
    if (status.ok() || error != CreateError::kExists) return status;
  }
  return status;
}

}  // namespace

bool IsTemporaryNameOf(std::string_view name, std::string_view file) {
  const std::size_t length = file.size() + 1 + kTemporaryHexDigits + kTemporarySuffix.size();
  if (name.size() != length || name.substr(0, file.size()) != file || name[file.size()] != '.') return false;
  if (name.substr(length - kTemporarySuffix.size()) != kTemporarySuffix) return false;
  const std::string_view digits = name.substr(file.size() + 1, kTemporaryHexDigits);
  // Only the lowercase names this program makes: any other is someone's own file.
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

namespace {

// Reads a regular file opened with `access`, at most `maxBytes`, up to the
// size it had when opened, handing each chunk to `take` as it comes.
Status ReadRegularFile(FileSystem& system, const fs::path& path, FileSystem::Access access, std::uint64_t maxBytes,
                       std::uint64_t& size, const FileChunkSink& take) {
  size = 0;
  std::unique_ptr<OpenFile> file;
  FileFacts facts;
  Status status = OpenRegularFile(system, path, access, file, facts);
  // A save in place may be half-way through the file: wait for it to end,
  // and take the size it left.
  if (status.ok()) status = file->LockShared();
  if (status.ok()) status = system.Inspect(*file, facts);
  if (!status.ok()) return status;
  size = facts.size;
  // Checked before reading, so even a huge sparse file costs nothing.
  if (size > maxBytes) return Status::Failure("read " + Describe(path), "file too large");

  // The size at opening bounds the read, even if a writer keeps appending.
  std::uint64_t left = size;
  char buffer[64 * 1024];
  while (left > 0) {
    std::size_t got = 0;
    status = file->Read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof buffer)), got);
    if (!status.ok()) return status;
    if (got == 0) break;  // it shrank meanwhile
    take(std::string_view(buffer, got));
    left -= got;
  }
  return {};
}

// A sink that appends to `bytes`, with room for the whole file at once:
// grown by doubling, a large file would cost twice its size at its peak.
FileChunkSink AppendTo(std::string& bytes, const std::uint64_t& size) {
  return [&bytes, &size](std::string_view chunk) {
    if (bytes.capacity() < bytes.size() + size) bytes.reserve(bytes.size() + static_cast<std::size_t>(size));
    bytes.append(chunk);
  };
}

}  // namespace

Status ReadOrCreateFile(FileSystem& system, const fs::path& path, std::string& bytes, std::uint64_t maxBytes,
                        std::uint64_t& size) {
  return ReadRegularFile(system, path, FileSystem::Access::kReadWrite, maxBytes, size, AppendTo(bytes, size));
}

Status ReadExistingFile(FileSystem& system, const fs::path& path, std::string& bytes, std::uint64_t maxBytes,
                        std::uint64_t& size) {
  return ReadRegularFile(system, path, FileSystem::Access::kRead, maxBytes, size, AppendTo(bytes, size));
}

Status ReadExistingFileInChunks(const fs::path& path, std::uint64_t maxBytes, const FileChunkSink& take) {
  std::uint64_t size = 0;
  return ReadRegularFile(SystemFileSystem(), path, FileSystem::Access::kRead, maxBytes, size, take);
}

namespace {

// One attempt of ReplaceFileContents. `nameLost`: the name the open went by
// no longer leads to the file it reached (another save replaced it
// meanwhile), so nothing was changed and a new attempt may succeed.
Status ReplaceOnce(FileSystem& system, const fs::path& path, std::string_view bytes, bool& nameLost) {
  // The open is the system's check of who may write what, links included;
  // from here on only the file it reached is touched.
  std::unique_ptr<OpenFile> original;
  FileFacts facts;
  Status status = OpenRegularFile(system, path, FileSystem::Access::kWrite, original, facts);
  if (!status.ok()) return status;
  // A rename would split the file from its other names; and without its
  // own name there is nowhere to put the replacement.
  if (facts.links > 1 || facts.where.empty()) return RewriteInPlace(*original, bytes);
  // A name that no longer leads to this very file would be a guess.
  FileIdentity named;
  if (!system.Identify(facts.where, named).ok() || named != facts.id) {
    nameLost = true;
    return Status::Failure("save " + Describe(path), "the file was replaced by another program during the save");
  }

  // A directory that keeps every name would keep the temporary file too,
  // with the new list in it, whether the rename went or not.
  if (system.KeepsEveryName(facts.where.parent_path())) return RewriteInPlace(*original, bytes);

  RemoveLeftTemporaries(system, facts.where);
  std::unique_ptr<OpenFile> temp;
  fs::path tempPath;
  CreateError createError = CreateError::kNone;
  status = CreateTemporaryBeside(system, facts.where, temp, tempPath, createError);
  if (!status.ok()) {
    // A directory that refuses new files may still hold a writable file.
    return createError == CreateError::kDenied ? RewriteInPlace(*original, bytes) : status;
  }
  // Nothing is written before the copy has everything the file has, so a
  // private list is never readable by others, not even for a moment.
  if (!system.CopyMetadata(*original, *temp).ok()) {
    temp.reset();  // Windows removes no file open without sharing
    (void)system.Remove(tempPath);
    return RewriteInPlace(*original, bytes);
  }
  status = WriteContents(*temp, bytes, false);
  ReplaceError replaceError = ReplaceError::kNone;
  if (status.ok()) status = system.Replace(tempPath, facts.where, original, replaceError);
  temp.reset();  // held against other saves' clean-up up to here
  if (!status.ok()) (void)system.Remove(tempPath);
  if (replaceError != ReplaceError::kCannotRename) return status;

  // A file mounted on its own, or a name on another file system: the file
  // itself may still take the list.
  if (!original) {
    status = OpenRegularFile(system, facts.where, FileSystem::Access::kWrite, original, facts);
    if (!status.ok()) return status;
  }
  return RewriteInPlace(*original, bytes);
}

}  // namespace

Status ReplaceFileContents(FileSystem& system, const fs::path& path, std::string_view bytes) {
  // Another save that replaced the file between this one's open and its
  // look at the name has left a whole list there: this save starts again
  // once, from the open, and reaches that file.
  bool nameLost = false;
  Status status = ReplaceOnce(system, path, bytes, nameLost);
  if (!nameLost) return status;
  nameLost = false;
  return ReplaceOnce(system, path, bytes, nameLost);
}

Status ReadOrCreateFile(const fs::path& path, std::string& bytes, std::uint64_t maxBytes, std::uint64_t& size) {
  return ReadOrCreateFile(SystemFileSystem(), path, bytes, maxBytes, size);
}

Status ReadExistingFile(const fs::path& path, std::string& bytes, std::uint64_t maxBytes, std::uint64_t& size) {
  return ReadExistingFile(SystemFileSystem(), path, bytes, maxBytes, size);
}

Status ReplaceFileContents(const fs::path& path, std::string_view bytes) {
  return ReplaceFileContents(SystemFileSystem(), path, bytes);
}

}  // namespace platform
