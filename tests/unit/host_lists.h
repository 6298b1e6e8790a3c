#pragma once
// Numbered host lists for the tests where several writers save at once:
// each writer's list is its own, so the file shows whose list it holds and
// whether it is whole. No test framework, so a writer process can use it too.

#include <cstdio>
#include <string>
#include <vector>

#include "hostlist/host_file.h"

namespace host_file_testing {

// `rows` rows of writer `writer`'s own (writer below 256).
inline std::vector<hostlist::HostEntry> NumberedList(int writer, int rows) {
  std::vector<hostlist::HostEntry> list;
  for (int i = 0; i < rows; ++i) {
    char address[16], mac[18];
    std::snprintf(address, sizeof address, "10.%d.%d.%d", writer, (i / 256) % 256, i % 256);
    std::snprintf(mac, sizeof mac, "02-00-00-%02X-%02X-%02X", writer, (i / 256) % 256, i % 256);
    list.push_back({address, mac});
  }
  return list;
}

// The bytes a save of `rows` writes.
inline std::string BytesOf(const std::vector<hostlist::HostEntry>& rows) {
  std::string bytes;
  for (const hostlist::HostEntry& row : rows) {
    const hostlist::HostRecord record = hostlist::EncodeHostRecord(row.address, row.mac);
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return bytes;
}

// What a save may answer when it meets other saves: the file replaced under
// it at both of its attempts.
inline constexpr char kReplacedMeanwhile[] = "the file was replaced by another program during the save";

}  // namespace host_file_testing
