// The file primitives of platform/file_system.h over the W calls, so any
// path works: GetFinalPathNameByHandleW for the file an open reached, and
// ReplaceFileW, which keeps the replaced file's attributes and security on
// Windows. CopyMetadata gives the replacement the DACL and attributes first
// all the same, which changes nothing on Windows; under Wine, whose
// ReplaceFileW keeps neither and whose files carry a Unix mode, it reports
// that nothing can keep them, so the file is rewritten in place. A save in
// place holds a lock on the whole file, and a reader takes a shared one, so
// that it waits for the save to end rather than read it half-way; a
// temporary file is open without sharing while it is written, so another
// save's clean-up cannot open it.

#include "platform/file_system.h"

#include <aclapi.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/owned_handles.h"
#include "platform/windows/win_support.h"
#include "text/win32/utf16.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using win::OwnedFind;
using win::OwnedKernelHandle;

// File names in a Status's call are UTF-8, whatever the ANSI code page holds.
Status Failed(const char* call, const fs::path& path, DWORD code = GetLastError()) {
  return win::Failure(std::string(call) + " " + NarrowUtf8(path.wstring()), code);
}

class WindowsFile final : public OpenFile {
 public:
  WindowsFile(OwnedKernelHandle handle, fs::path path)
      : m_handle(std::move(handle)), m_path(std::move(path)) {}

  HANDLE handle() const { return m_handle.get(); }

  Status Read(char* buffer, std::size_t size, std::size_t& got) override {
    DWORD read = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    if (!ReadFile(m_handle.get(), buffer, want, &read, nullptr)) return Failed("ReadFile", m_path);
    got = read;
    return {};
  }

  Status Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
      DWORD written = 0;
      if (!WriteFile(m_handle.get(), bytes.data(), chunk, &written, nullptr)) return Failed("WriteFile", m_path);
      bytes.remove_prefix(written);
    }
    return {};
  }

  // Held until the handle closes: the system drops it then, killed or not.
  Status Lock() override { return LockWhole(LOCKFILE_EXCLUSIVE_LOCK); }

  Status LockShared() override { return LockWhole(0); }

  // Zeros written past the end take the clusters of the growth on any file
  // system, and under Wine too, where a longer end of file is only a hole.
  Status Reserve(std::uint64_t size) override {
    LARGE_INTEGER end{};
    if (!GetFileSizeEx(m_handle.get(), &end)) return Failed("GetFileSizeEx", m_path);
    const auto old = static_cast<std::uint64_t>(end.QuadPart);
    if (size <= old) return {};
    Status status = MoveTo(old);
    static const char zeros[64 * 1024] = {};
    for (std::uint64_t at = old; status.ok() && at < size;) {
      const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size - at, sizeof zeros));
      status = Write(std::string_view(zeros, chunk));
      at += chunk;
    }
    if (!status.ok()) (void)SetLength(old);
    return status;
  }

  Status Rewind() override { return MoveTo(0); }

  Status SetLength(std::uint64_t size) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFileInformationByHandle(m_handle.get(), FileEndOfFileInfo, &end, sizeof end))
      return Failed("SetFileInformationByHandle", m_path);
    return {};
  }

  Status Sync() override { return FlushFileBuffers(m_handle.get()) ? Status() : Failed("FlushFileBuffers", m_path); }

  Status Close() override { return m_handle.Close() ? Status() : Failed("CloseHandle", m_path); }

 private:
  Status LockWhole(DWORD flags) {
    OVERLAPPED whole{};
    if (!LockFileEx(m_handle.get(), flags, 0, MAXDWORD, MAXDWORD, &whole)) return Failed("LockFileEx", m_path);
    return {};
  }

  Status MoveTo(std::uint64_t at) {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(at);
    return SetFilePointerEx(m_handle.get(), position, nullptr, FILE_BEGIN) ? Status() : Failed("SetFilePointerEx", m_path);
  }

  OwnedKernelHandle m_handle;
  fs::path m_path;
};

HANDLE Handle(OpenFile& file) { return static_cast<WindowsFile&>(file).handle(); }

// The attributes a replacement may carry over; read-only never applies, as
// the original was opened for writing.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Whether the process's own user owns the open file.
bool OwnedByThisUser(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  bool same = false;
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    alignas(TOKEN_USER) char buffer[256];
    DWORD size = 0;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
      same = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) != 0;
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return same;
}

// Wine's ntdll exports its version; Windows' does not.
bool RunsUnderWine() {
  static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

class WindowsFileSystem final : public FileSystem {
 public:
  Status Open(const fs::path& path, Access access, std::unique_ptr<OpenFile>& file) override {
    // Others may read and write meanwhile, as with fopen; READ_CONTROL lets
    // the security be copied to a replacement.
    const DWORD rights = access == Access::kWrite  ? GENERIC_WRITE | READ_CONTROL | FILE_READ_ATTRIBUTES
                         : access == Access::kRead ? GENERIC_READ
                                                   : GENERIC_READ | GENERIC_WRITE;
    const DWORD disposition = access == Access::kRead ? OPEN_EXISTING : OPEN_ALWAYS;
    OwnedKernelHandle handle(CreateFileW(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return Failed("CreateFileW", path);
    file = std::make_unique<WindowsFile>(std::move(handle), path);
    return {};
  }

  Status Inspect(OpenFile& file, FileFacts& facts) override {
    facts = FileFacts();
    // A directory cannot be opened this way at all; pipes and devices can.
    if (GetFileType(Handle(file)) != FILE_TYPE_DISK) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(Handle(file), &info)) return win::Failure("GetFileInformationByHandle", GetLastError());
    facts.regular = !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    facts.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts.links = info.nNumberOfLinks;
    facts.id = IdentityOf(info);
    std::wstring where(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(Handle(file), where.data(), static_cast<DWORD>(where.size()), 0);
    if (length >= where.size()) {
      where.assign(length + 1, L'\0');
      length = GetFinalPathNameByHandleW(Handle(file), where.data(), static_cast<DWORD>(where.size()), 0);
    }
    if (length > 0 && length < where.size()) {
      where.resize(length);
      facts.where = where;
    }
    return {};
  }

  Status Identify(const fs::path& path, FileIdentity& id) override {
    // Attributes only, which no sharing refuses; a link is looked at, not followed.
    OwnedKernelHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                         nullptr));
    if (!handle.valid()) return Failed("CreateFileW", path);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle.get(), &info)) return Failed("GetFileInformationByHandle", path);
    id = IdentityOf(info);
    return {};
  }

  Status CreateNew(const fs::path& path, std::unique_ptr<OpenFile>& file, CreateError& error) override {
    OwnedKernelHandle handle(CreateFileW(path.c_str(), GENERIC_WRITE | WRITE_DAC | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
      const DWORD code = GetLastError();
      error = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? CreateError::kExists
              : code == ERROR_ACCESS_DENIED                             ? CreateError::kDenied
                                                                        : CreateError::kOther;
      return Failed("CreateFileW", path, code);
    }
    error = CreateError::kNone;
    file = std::make_unique<WindowsFile>(std::move(handle), path);
    return {};
  }

  Status CopyMetadata(OpenFile& original, OpenFile& copy) override {
    // Under Wine a file's access is its Unix mode, which neither ReplaceFileW
    // nor a DACL carries over exactly (an owner's entry becomes user and
    // group bits): the replacement cannot keep it.
    if (RunsUnderWine()) return win::Failure("SetSecurityInfo", ERROR_NOT_SUPPORTED);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD code = GetSecurityInfo(Handle(original), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                 &dacl, nullptr, &descriptor);
    if (code != ERROR_SUCCESS) return win::Failure("GetSecurityInfo", code);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    code = SetSecurityInfo(Handle(copy), SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr);
    LocalFree(descriptor);
    if (code != ERROR_SUCCESS) return win::Failure("SetSecurityInfo", code);

    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(Handle(original), &info)) return win::Failure("GetFileInformationByHandle", GetLastError());
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = (info.dwFileAttributes & kKeptAttributes) | FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(Handle(copy), FileBasicInfo, &basic, sizeof basic))
      return win::Failure("SetFileInformationByHandle", GetLastError());
    return {};
  }

  Status Replace(const fs::path& replacement, const fs::path& target, std::unique_ptr<OpenFile>& original,
                 ReplaceError& error) override {
    // ReplaceFileW needs the replaced file closed by everyone who shares no delete.
    original.reset();
    if (!ReplaceFileW(target.c_str(), replacement.c_str(), nullptr, 0, nullptr, nullptr)) {
      const DWORD code = GetLastError();
      error = code == ERROR_NOT_SAME_DEVICE ? ReplaceError::kCannotRename : ReplaceError::kOther;
      return Failed("ReplaceFileW", target, code);
    }
    error = ReplaceError::kNone;
    return {};
  }

  Status RemoveAbandoned(const fs::path& path) override {
    // Without sharing: a live save holds its temporary file open, and this
    // open fails then. A link is opened as itself, and deleted through the
    // handle, so what is deleted is what was looked at.
    OwnedKernelHandle handle(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL, 0, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.valid()) return Failed("CreateFileW", path);
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        info.nNumberOfLinks != 1 || !OwnedByThisUser(handle.get()))
      return Failed("DeleteFileW", path, ERROR_ACCESS_DENIED);
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(handle.get(), FileDispositionInfo, &disposition, sizeof disposition))
      return Failed("SetFileInformationByHandle", path);
    return {};
  }

  Status Remove(const fs::path& path) override {
    return DeleteFileW(path.c_str()) ? Status() : Failed("DeleteFileW", path);
  }

  // Only an ACL that grants adding files but not deleting them does that on
  // Windows; it is not looked for (not tried).
  bool KeepsEveryName(const fs::path&) override { return false; }

  std::vector<std::string> List(const fs::path& dir) override {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const OwnedFind search(FindFirstFileW((dir / L"*").c_str(), &found));
    if (!search.valid()) return names;
    do {
      names.push_back(NarrowUtf8(found.cFileName));
    } while (FindNextFileW(search.get(), &found));
    return names;
  }
};

}  // namespace

FileSystem& SystemFileSystem() {
  static WindowsFileSystem system;
  return system;
}

}  // namespace platform
