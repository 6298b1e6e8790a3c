#pragma once
// Address resolution for the subnet sweep, as I/O only: send one request,
// collect the answers that came, say whether an address is on a link we can
// ask on, and name our own addresses. When to ask, how often and when to give
// up is the sweep's business (discovery/sweep_core.h); each engine only tells
// it the pace and the retry times that suit the way it resolves.
//
// Engines on Linux: a raw packet socket opened once at program start
// (PrepareArp), or, without the privilege for it, the kernel's own neighbour
// resolution. On Windows: a pool of blocking SendARP calls
// (platform/arp_pool.h), or the neighbour table where SendARP is missing
// (platform/arp_table_reader.h).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/mac_address.h"
#include "platform/status.h"

namespace platform {

// Each platform has two engines, the second its fallback.
enum class ArpEngine {
  kRawSocket,        // Linux: ARP frames on a packet socket (needs CAP_NET_RAW)
  kKernelNeighbour,  // Linux: the kernel's neighbour resolution
  kResolveCalls,     // Windows: concurrent blocking SendARP calls
  kNeighbourTable,   // Windows where SendARP is missing: the neighbour table
};

// The clock every engine answers Now() with: monotonic, nanoseconds.
inline int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How an engine wants its targets asked. Times are nanoseconds after a
// target's first request.
struct ArpSchedule {
  // When a target that has not answered is asked again, ascending. `lossRetries`
  // replace `retries` once an answer came only after a repeated request.
  std::vector<int64_t> retries;
  std::vector<int64_t> lossRetries;
  // A target that has not answered by then is silent.
  int64_t giveUp = 0;
  // Requests per second, retries included, and how many may go at once.
  int64_t ratePerSecond = 1000;
  int64_t burst = 1;
  // Targets awaiting an answer at once, and the span of offsets (from the
  // oldest unsettled target to the newest asked) the sweep may keep open.
  uint32_t maxPending = 256;
  uint32_t window = 1024;
};

// Something an engine learned about one address (host byte order).
struct ArpReport {
  uint32_t address = 0;
  bool answered = false;  // false: the engine knows the address is silent
  MacAddress mac{};
};

class ArpIo {
 public:
  // A request that did not leave is no silence: only kFailed settles its
  // address. The others are asked again shortly, and an address's give-up
  // counts from a request that did leave.
  enum class Sent {
    kSent,      // on its way
    kLater,     // not sent for now: the system's queue is full
    kLinkDown,  // not sent for now: the link is down or away; may pass
    kFailed,    // cannot be asked at all: the address is silent
  };

  virtual ~ArpIo() = default;

  virtual const ArpSchedule& Schedule() const = 0;
  // Our own IPv4 addresses (host order) and the MAC of the link each is on.
  virtual std::vector<std::pair<uint32_t, MacAddress>> OwnAddresses() = 0;
  // Whether `target` is reached directly on a link that speaks ARP, not
  // through a gateway. Only such targets are asked.
  virtual bool OnLink(uint32_t target) = 0;
  // REQUIRES: OnLink(target).
  virtual Sent Send(uint32_t target) = 0;
  // Waits until something arrives or Now() reaches `deadline`, then appends
  // every report that has arrived.
  virtual void Collect(int64_t deadline, std::vector<ArpReport>& reports) = 0;
  // Monotonic clock, nanoseconds: the system's for every real engine; a
  // simulated LAN keeps its own time.
  virtual int64_t Now() { return MonotonicNs(); }
};

// Opens the raw packet socket while the process may, then drops every
// capability it holds, so nothing after start-up runs privileged; only a
// process run by root (real and effective user 0) keeps what it had of
// root's file access (CAP_CHOWN, CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH,
// CAP_FOWNER), so root reads and saves any host file as it would. Call once,
// before any other thread starts. When the drop fails, the socket is closed
// again, so the process never goes on privileged. A failure only means sweeps
// use the kernel's neighbour resolution; the status says why.
Status PrepareArp();

// Drops every capability (but for root's file access, as above) without
// opening anything, for a process that will not sweep. Call before any
// other thread starts.
Status DropPrivileges();

// Which engine a sweep created now would use.
ArpEngine CurrentArpEngine();

// Whether `engine` is this system's fast one, not its fallback.
bool IsFastArpEngine(ArpEngine engine);

// What a user can do so that the program at `program` (a UTF-8 path) sweeps
// with this system's fast engine: one line, ASCII but for the path; empty
// when there is nothing to do.
std::string FastArpEngineAdvice(const std::string& program);

// The I/O of one sweep, in the calling thread's network namespace, with the
// engine in use now or a forced one (tests, benchmark; kRawSocket needs the
// socket PrepareArp opened and falls back otherwise, kResolveCalls falls
// back to the neighbour table where SendARP is missing).
std::unique_ptr<ArpIo> CreateArpIo();
std::unique_ptr<ArpIo> CreateArpIo(ArpEngine engine);

}  // namespace platform
