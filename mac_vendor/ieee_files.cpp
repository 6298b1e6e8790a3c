// Reading the registry's files from a folder (see ieee_files.h), a chunk
// at a time, each entry copied out as it is read: the memory is the
// table's own (2 MB) and a chunk. Names are not shared, which would cost
// more time than the memory it saves.

#include "mac_vendor/ieee_files.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/file_sync.h"
#include "mac_vendor/ieee_csv.h"
#include "mac_vendor/table_data.h"

namespace mac_vendor {
namespace {

// Far above the registry's largest file (oui.csv, 3 MB).
constexpr std::uint64_t kMaxCsvBytes = 64 * 1024 * 1024;

}  // namespace

std::optional<VendorTable> LoadIeeeCsvFolder(const std::filesystem::path& folder) {
  TableBuilder builder(false);
  std::uint64_t csvBytes = 0;
  for (const char* name : kIeeeCsvFiles) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(folder / name, error);
    if (!error && size <= kMaxCsvBytes) csvBytes += size;
  }
  builder.ReserveFor(csvBytes);
  bool read = false;
  for (const char* name : kIeeeCsvFiles) {
    IeeeCsvReader reader([&](const VendorEntry& entry) { builder.Add(entry); });
    const auto feed = [&](std::string_view chunk) { reader.Feed(chunk); };
    if (!platform::ReadExistingFileInChunks(folder / name, kMaxCsvBytes, feed).ok()) continue;
    reader.Finish();
    read = true;
  }
  if (!read) return std::nullopt;
  return TableOver(std::make_shared<const VendorTableData>(builder.Finish()));
}

}  // namespace mac_vendor
