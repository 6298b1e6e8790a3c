// Headless sweep for the benchmark: sets up ARP as the program does at start
// (on Linux the raw socket, then every capability dropped), runs the very
// row placing the Probe button runs, pauses included, with a sink that records the
// rows, and prints the time to the completion message, the rows and the peak
// resident memory. Builds for both platforms.
//
// Usage: tolvane_bench ADDRESS MASK [--rows]
// Output: "seconds S rows N rss_kb K engine E cpu_s C" (E: raw, kernel,
// sendarp or table; C: user + system CPU time of the whole process, set-up
// included) then, with --rows, one "address mac" line per row, top row first.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "app/probe_thread.h"
#include "discovery/probe_range.h"
#include "platform/arp.h"
#include "platform/arp_engine_names.h"
#include "platform/process_usage.h"

using namespace app;
using namespace discovery;

namespace {

class RecordingSink final : public HostRowSink {
 public:
  void InsertHostRow(int row, const std::string& address, const std::string& mac) override {
    rows.insert(rows.begin() + row, address + " " + mac);
  }
  void ShowProbeDone(bool wasCutShort) override {
    done = std::chrono::steady_clock::now();
    cutShort = wasCutShort;
  }

  std::deque<std::string> rows;
  std::chrono::steady_clock::time_point done;
  bool cutShort = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ADDRESS MASK [--rows]\n", argv[0]);
    return 2;
  }
  bool printRows = argc > 3 && std::strcmp(argv[3], "--rows") == 0;
  platform::Status prepared = platform::PrepareArp();
  if (!prepared.ok()) std::fprintf(stderr, "raw ARP unavailable (%s)\n", prepared.ToString().c_str());

  RecordingSink sink;
  auto start = std::chrono::steady_clock::now();
  std::stop_source never;
  const SweepEnd end = PlaceSweepRows({ParseInetAddr(argv[1]), ParseInetAddr(argv[2]), {}}, sink, never.get_token());
  sink.ShowProbeDone(end == SweepEnd::kCutShort);
  double seconds = std::chrono::duration<double>(sink.done - start).count();

  const platform::ProcessUsage usage = platform::ReadProcessUsage();
  std::printf("seconds %.3f rows %zu rss_kb %ld engine %s cpu_s %.6f cut_short %d\n", seconds, sink.rows.size(),
              usage.peakResidentKb, platform::ArpEngineWord(platform::CurrentArpEngine()), usage.cpuSeconds,
              sink.cutShort ? 1 : 0);
  if (printRows)
    for (const std::string& row : sink.rows) std::printf("%s\n", row.c_str());
  return 0;
}
