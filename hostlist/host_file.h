#pragma once
// The host file "IP_MAC.DAT": one HostRecord per host row, top row first, no
// header. Loading never fails on content: whole records give rows, a short
// tail is ignored. Saving replaces the file atomically where that keeps what
// the file has, so a failed save leaves the previous list on disk whole.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "hostlist/host_record.h"
#include "platform/status.h"

namespace hostlist {

// Opened by this relative name, so the file lies in the current directory.
inline constexpr char kHostFileName[] = "IP_MAC.DAT";

// The largest host file Load takes: far above a full /16 (65,534 rows,
// 2.2 MB), far below what would hold up the window or its memory.
inline constexpr std::uint64_t kMaxHostFileBytes = 16 * 1024 * 1024;

struct LoadResult {
  platform::Status status;
  std::uint64_t fileSize = 0;  // as found when opened
  bool tooLarge() const { return fileSize > kMaxHostFileBytes; }
};

// Appends the file's rows to `rows` in file order. A missing file is created
// empty. Only a regular file of at most kMaxHostFileBytes is read, up to the
// size it had when opened: a FIFO, a device or a larger file is refused at
// once and gives no rows. A save in place that is writing the file is waited
// for, so the rows are one whole list. Rows read before a read error are kept.
LoadResult LoadHostFile(const std::filesystem::path& path, std::vector<HostEntry>& rows);

// The same for a file that must exist: a missing file is an error, and is
// not created (for readers that are no window, such as the command line).
LoadResult ReadHostFile(const std::filesystem::path& path, std::vector<HostEntry>& rows);

// Writes `rows` (top to bottom) to the file that opening `path` for writing
// reaches, only if that open succeeds, as platform::ReplaceFileContents
// does: atomically where that keeps everything the file has, else in place.
platform::Status SaveHostFile(const std::filesystem::path& path, const std::vector<HostEntry>& rows);

}  // namespace hostlist
