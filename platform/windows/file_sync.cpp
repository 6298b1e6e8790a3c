// Windows implementation of platform/file_sync.h, over the W calls so any
// path works. A replacement is written to a temporary file beside the file,
// flushed, and moved over it with write-through; the rename is what makes
// the new contents appear whole or not at all.

#include "platform/file_sync.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <system_error>
#include <utility>

#include "platform/windows/win_support.h"

namespace platform {
namespace {

std::function<void(const std::filesystem::path&)>& BeforeContentsWritten() {
  static std::function<void(const std::filesystem::path&)> hook;
  return hook;
}

std::string Text(const std::filesystem::path& path) { return win::WideToAnsi(path.wstring()); }

Status Failure(const char* call, const std::filesystem::path& path, DWORD code = GetLastError()) {
  return win::Failure(std::string(call) + " " + Text(path), code);
}

// Owns a file handle, so every early return closes it.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
  ~Handle() {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&& other) noexcept {
    std::swap(m_handle, other.m_handle);
    return *this;
  }
  HANDLE get() const { return m_handle; }
  bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
  BOOL Close() { return CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE)); }

 private:
  HANDLE m_handle;
};

// Writes the contents and flushes them to the disk, then closes the file.
Status WriteContents(Handle& file, std::string_view bytes, const std::filesystem::path& path) {
  if (BeforeContentsWritten()) BeforeContentsWritten()(path);
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), chunk, &written, nullptr)) return Failure("WriteFile", path);
    bytes.remove_prefix(written);
  }
  if (!SetEndOfFile(file.get())) return Failure("SetEndOfFile", path);
  if (!FlushFileBuffers(file.get())) return Failure("FlushFileBuffers", path);
  if (!file.Close()) return Failure("CloseHandle", path);
  return {};
}

// The file a chain of symbolic links ends at; it may not exist yet.
Status FollowLinks(std::filesystem::path path, std::filesystem::path& target) {
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) {
      target = path;
      return {};
    }
    std::filesystem::path next = std::filesystem::read_symlink(path, error);
    if (error) return win::Failure("read_symlink " + Text(path), static_cast<DWORD>(error.value()));
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return Failure("read_symlink", path, ERROR_CANT_RESOLVE_FILENAME);
}

// For a directory that refuses new files: the file itself may still be writable.
Status RewriteInPlace(const std::filesystem::path& target, std::string_view bytes, const Status& createFailure) {
  Handle file(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Failure("CreateFileW", target);
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return createFailure;
  return WriteContents(file, bytes, target);
}

}  // namespace

Status SyncDirectory(const std::filesystem::path&) {
  // Windows has no directory sync; the write-through move flushes the rename.
  return {};
}

Status ReadOrCreateFile(const std::filesystem::path& path, std::string& bytes) {
  // Read and write access, as "ab+" asks; a directory cannot be opened this
  // way at all, and anything else that is not a disk file is refused below.
  Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Failure("CreateFileW", path);
  if (GetFileType(file.get()) != FILE_TYPE_DISK)
    return Status::Failure("CreateFileW " + Text(path), "not a regular file");

  // The size at opening bounds the read, even if a writer keeps appending.
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return Failure("GetFileSizeEx", path);
  auto left = static_cast<uint64_t>(size.QuadPart);
  char buffer[64 * 1024];
  while (left > 0) {
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min<uint64_t>(left, sizeof buffer));
    if (!ReadFile(file.get(), buffer, want, &got, nullptr)) return Failure("ReadFile", path);
    if (got == 0) break;  // it shrank meanwhile
    bytes.append(buffer, got);
    left -= got;
  }
  return {};
}

Status ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes) {
  // A link in the file's place stays; the file it names is replaced, so the
  // temporary file goes in that file's directory.
  std::filesystem::path target;
  Status status = FollowLinks(path, target);
  if (!status.ok()) return status;
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;

  std::random_device seed;
  std::mt19937 gen(seed());
  std::filesystem::path temp;
  Handle file;
  DWORD createError = 0;
  for (int attempt = 0; attempt < 16 && !file.valid(); ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(gen()));
    temp = target;
    temp += suffix;
    file = Handle(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    createError = file.valid() ? 0 : GetLastError();
    if (createError != 0 && createError != ERROR_FILE_EXISTS && createError != ERROR_ALREADY_EXISTS) break;
  }
  if (!file.valid()) {
    status = Failure("CreateFileW", temp, createError);
    if (replacing && createError == ERROR_ACCESS_DENIED && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return RewriteInPlace(target, bytes, status);
    return status;
  }

  status = WriteContents(file, bytes, temp);
  if (status.ok() &&
      !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    status = Failure("MoveFileExW", temp);
  }
  if (!status.ok()) {
    file = Handle();  // closed before it can be deleted
    DeleteFileW(temp.c_str());
  }
  return status;
}

void SetBeforeContentsWrittenHook(std::function<void(const std::filesystem::path& file)> hook) {
  BeforeContentsWritten() = std::move(hook);
}

}  // namespace platform
