// Reading and replacing the host file (see host_file.h); the file handling
// itself is the platform's.

#include "hostlist/host_file.h"

#include <cstring>
#include <string>

#include "platform/file_sync.h"

namespace hostlist {

namespace {

// Whole records give rows; a short tail is ignored.
void DecodeRecords(const std::string& bytes, std::vector<HostEntry>& rows) {
  rows.reserve(rows.size() + bytes.size() / kHostRecordSize);
  for (std::size_t at = 0; at + kHostRecordSize <= bytes.size(); at += kHostRecordSize) {
    HostRecord record;
    std::memcpy(&record, bytes.data() + at, sizeof record);
    rows.push_back(DecodeHostRecord(record));
  }
}

using FileReader = platform::Status (*)(const std::filesystem::path&, std::string&, std::uint64_t, std::uint64_t&);

LoadResult LoadWith(FileReader read, const std::filesystem::path& path, std::vector<HostEntry>& rows) {
  std::string bytes;
  LoadResult result;
  result.status = read(path, bytes, kMaxHostFileBytes, result.fileSize);
  DecodeRecords(bytes, rows);
  return result;
}

}  // namespace

LoadResult LoadHostFile(const std::filesystem::path& path, std::vector<HostEntry>& rows) {
  return LoadWith(platform::ReadOrCreateFile, path, rows);
}

LoadResult ReadHostFile(const std::filesystem::path& path, std::vector<HostEntry>& rows) {
  return LoadWith(platform::ReadExistingFile, path, rows);
}

platform::Status SaveHostFile(const std::filesystem::path& path, const std::vector<HostEntry>& rows) {
  std::string bytes;
  bytes.reserve(rows.size() * kHostRecordSize);
  for (const HostEntry& row : rows) {
    HostRecord record = EncodeHostRecord(row.address, row.mac);
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return platform::ReplaceFileContents(path, bytes);
}

}  // namespace hostlist
