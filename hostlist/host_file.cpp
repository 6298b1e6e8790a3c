// Reading and atomically replacing the host file (see host_file.h).

#include "hostlist/host_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "platform/file_sync.h"

namespace hostlist {
namespace {

// errno is not always set by a short fwrite or a failed fclose; say so then.
platform::Status IoFailure(const std::string& call, int code) {
  if (code != 0) return platform::Status::FromErrno(call, code);
  return platform::Status::Failure(call, "input/output error");
}

// Creates a new, exclusive temporary file beside `target`; "x" keeps two
// savers from ever sharing one.
std::FILE* CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temp,
                           platform::Status& status) {
  std::random_device seed;
  std::mt19937 gen(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(gen()));
    temp = target;
    temp += suffix;
    errno = 0;
    if (std::FILE* file = std::fopen(temp.string().c_str(), "wbx")) return file;
    if (errno != EEXIST) break;
  }
  status = IoFailure("fopen " + temp.string(), errno);
  return nullptr;
}

platform::Status WriteRecords(std::FILE* file, const std::vector<HostEntry>& rows) {
  for (const HostEntry& row : rows) {
    HostRecord record = EncodeHostRecord(row.address, row.mac);
    errno = 0;
    if (std::fwrite(&record, sizeof record, 1, file) != 1) return IoFailure("fwrite", errno);
  }
  return platform::SyncFile(file);
}

// The replacement keeps the old file's permissions, so a list the user made
// private stays private; a new file gets the usual defaults.
void KeepPermissions(const std::filesystem::path& old, const std::filesystem::path& replacement) {
  std::error_code ec;
  std::filesystem::file_status before = std::filesystem::status(old, ec);
  if (ec || !std::filesystem::exists(before)) return;
  std::filesystem::permissions(replacement, before.permissions(), ec);
}

}  // namespace

platform::Status LoadHostFile(const std::filesystem::path& path, std::vector<HostEntry>& rows) {
  std::string bytes;
  platform::Status status = platform::ReadOrCreateFile(path, bytes);
  for (std::size_t at = 0; at + kHostRecordSize <= bytes.size(); at += kHostRecordSize) {
    HostRecord record;
    std::memcpy(&record, bytes.data() + at, sizeof record);
    rows.push_back(DecodeHostRecord(record));
  }
  return status;
}

platform::Status SaveHostFile(const std::filesystem::path& path, const std::vector<HostEntry>& rows) {
  std::filesystem::path temp;
  platform::Status status;
  std::FILE* file = CreateTemporary(path, temp, status);
  if (!file) return status;

  status = WriteRecords(file, rows);
  errno = 0;
  if (std::fclose(file) != 0 && status.ok()) status = IoFailure("fclose " + temp.string(), errno);
  if (status.ok()) KeepPermissions(path, temp);
  if (status.ok()) {
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) status = platform::Status::Failure("rename " + temp.string(), ec.message());
  }
  if (!status.ok()) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return status;
  }
  // The new file is in place; making the rename durable is best effort.
  platform::SyncDirectory(path.parent_path());
  return status;
}

}  // namespace hostlist
