// A second process that saves the host file, for the tests and the benchmark
// of readers beside saves (tests/common/torn_reads.sh): it saves writer
// WRITER's own numbered list of ROWS rows into FILE, SAVES times, or until
// it is ended when SAVES is 0. Each failure is printed; the exit status is
// the number of failures other than a file replaced meanwhile (at most 100).
//
//   host_file_saver WRITER ROWS SAVES FILE
// Portable: the same program runs on Linux and, under Wine, on Windows.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "hostlist/host_file.h"
#include "tests/unit/host_lists.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: host_file_saver WRITER ROWS SAVES FILE\n");
    return 100;
  }
  const int writer = std::atoi(argv[1]), rows = std::atoi(argv[2]), saves = std::atoi(argv[3]);
  const std::filesystem::path file = argv[4];
  const std::vector<hostlist::HostEntry> list = host_file_testing::NumberedList(writer, rows);
  int unexpected = 0;
  for (int i = 0; saves == 0 || i < saves; ++i) {
    const platform::Status s = hostlist::SaveHostFile(file, list);
    if (s.ok()) continue;
    std::fprintf(stderr, "writer %d: %s\n", writer, s.ToString().c_str());
    if (s.reason() != host_file_testing::kReplacedMeanwhile && ++unexpected == 100) break;
  }
  return unexpected;
}
