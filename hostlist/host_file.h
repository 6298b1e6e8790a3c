#pragma once
// The host file "IP_MAC.DAT": one HostRecord per host row, top row first, no
// header. Loading never fails on content: whole records give rows, a short
// tail is ignored. Saving replaces the file atomically where the directory
// allows it, so a failed save leaves the previous list on disk whole.

#include <filesystem>
#include <vector>

#include "hostlist/host_record.h"
#include "platform/status.h"

namespace hostlist {

// Opened by this relative name, so the file lies in the current directory.
inline constexpr char kHostFileName[] = "IP_MAC.DAT";

// Appends the file's rows to `rows` in file order. A missing file is created
// empty. Only a regular file is read, up to the size it had when opened: a
// FIFO or a device is refused at once and gives no rows. Rows read before a
// read error are kept.
platform::Status LoadHostFile(const std::filesystem::path& path, std::vector<HostEntry>& rows);

// Writes `rows` (top to bottom) to a temporary file beside the file `path`
// names (through any symbolic link), flushes it to disk and renames it over
// that file, keeping its owner and mode. On failure the temporary file is
// removed and the file is left as it was. Where the directory refuses new
// files but the file is writable, the file is rewritten in place instead.
platform::Status SaveHostFile(const std::filesystem::path& path, const std::vector<HostEntry>& rows);

}  // namespace hostlist
