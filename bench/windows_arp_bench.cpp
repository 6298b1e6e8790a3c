// The Windows ARP engines on fakes that behave as Windows does (see
// tests/common/windows_arp_fakes.h): the real sweep core over the SendARP
// pool as the program sets it up (its size, small-stack threads) with a
// SendARP that blocks 3 s on a silent address and answers a host in 1 ms,
// and over the neighbour-table engine with a table that fills 1 ms after a
// host's datagram, read in 1 ms or, as under Wine once it holds many
// entries, in 300 ms. A /24 and a /20, each with 20 hosts spread from .10.
// Builds for both platforms; sends nothing.
//
// Usage: windows_arp_bench [SUBSTRING]   (only the cases whose label has it)
// Output: one line per case: label, wall seconds, hosts found / expected.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "discovery/sweep_core.h"
#include "platform/arp.h"
#include "platform/arp_pool.h"
#include "platform/arp_table_reader.h"
#include "tests/common/windows_arp_fakes.h"

using namespace discovery;

namespace {

using platform::MacAddress;
using testing_support::FakeNeighbourLan;
using testing_support::FakeSendArp;
using namespace std::chrono_literals;

constexpr uint32_t kNetwork = 0xC6120000;  // 198.18.0.0
constexpr uint32_t kHosts = 20;

class Counter final : public SweepListener {
 public:
  void OnAnswer(uint32_t address, const MacAddress&) override { found.insert(address); }
  std::set<uint32_t> found;
};

// Every address on the link, none of them ours.
template <typename Engine>
class AllOnLink final : public Engine {
 public:
  using Engine::Engine;
  std::vector<std::pair<uint32_t, MacAddress>> OwnAddresses() override { return {}; }
  bool OnLink(uint32_t) override { return true; }
};

struct Result {
  double seconds = 0;
  size_t found = 0;
};

Result Sweep(platform::ArpIo& io, uint32_t first, uint32_t count, const std::set<uint32_t>& hosts) {
  Counter counter;
  const auto start = std::chrono::steady_clock::now();
  RunSweep(io, first, count, counter, {});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  size_t found = 0;
  for (uint32_t address : counter.found) found += hosts.count(address);
  return {seconds, found};
}

Result SendArpPool(uint32_t first, uint32_t count, const std::set<uint32_t>& hosts) {
  FakeSendArp call(hosts, 3s);
  AllOnLink<platform::PooledArpIo> io(call.Call());
  // Every call has returned once the sweep is complete: the fake outlives them.
  return Sweep(io, first, count, hosts);
}

Result NeighbourTable(uint32_t first, uint32_t count, const std::set<uint32_t>& hosts,
                      std::chrono::milliseconds readTakes) {
  FakeNeighbourLan::Settings settings;
  settings.readTakes = readTakes;
  FakeNeighbourLan lan(hosts, settings);
  AllOnLink<platform::TableArpIo> io(lan.Calls());
  return Sweep(io, first, count, hosts);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  struct Range {
    const char* name;
    uint32_t bits;
  };
  struct Engine {
    const char* name;
    std::function<Result(uint32_t, uint32_t, const std::set<uint32_t>&)> run;
  };
  const Range ranges[] = {{"/24", 24}, {"/20", 20}};
  const Engine engines[] = {
      {"sendarp pool", SendArpPool},
      {"table, 1 ms reads",
       [](uint32_t first, uint32_t count, const std::set<uint32_t>& hosts) {
         return NeighbourTable(first, count, hosts, 1ms);
       }},
      {"table, 300 ms reads",
       [](uint32_t first, uint32_t count, const std::set<uint32_t>& hosts) {
         return NeighbourTable(first, count, hosts, 300ms);
       }},
  };
  std::printf("%-36s | %8s | %s\n", "case", "seconds", "hosts found");
  for (const Engine& engine : engines) {
    for (const Range& range : ranges) {
      const std::string label = std::string(engine.name) + ", " + range.name + ", 20 spread";
      if (label.find(only) == std::string::npos) continue;
      const uint32_t count = (1u << (32 - range.bits)) - 2;
      const uint32_t first = kNetwork + 1;
      const std::set<uint32_t> hosts = testing_support::SpreadHosts(first, count, kHosts);
      const Result result = engine.run(first, count, hosts);
      std::printf("%-36s | %8.2f | %zu/%zu\n", label.c_str(), result.seconds, result.found, hosts.size());
      std::fflush(stdout);
    }
  }
  return 0;
}
