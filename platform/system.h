#pragma once
// What the core asks of the operating system, as one object passed in:
// each front end hands its entry points the real system (RealSystem()),
// and tests hand them a fake of their own (tests/common/fake_system.h over
// the simulated LAN). Nothing here is process-wide; whoever makes the
// object keeps it for as long as anything uses it. Texts as each
// function's own header says.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/adapters.h"
#include "platform/arp.h"
#include "platform/broadcast_choice.h"
#include "platform/file_system.h"
#include "platform/route_choice.h"
#include "platform/status.h"

namespace platform {

class System {
 public:
  virtual ~System() = default;

  // The adapters and their IPv4 addresses (platform/adapters.h).
  virtual Status ReadAdapters(AdapterList& out) = 0;
  // The main IPv4 routing table (platform/route_choice.h).
  virtual Status ReadRoutes(std::vector<Route>& out) = 0;

  // The ARP engine a sweep started now uses, and the I/O of one sweep over
  // it (platform/arp.h).
  virtual ArpEngine ArpEngineInUse() = 0;
  virtual std::unique_ptr<ArpIo> CreateArpIo() = 0;

  // Sends `payload` once to `to` (host byte order):`port`; with `via`,
  // through that adapter from that address (platform/udp_broadcast.h).
  virtual Status SendDatagram(std::span<const uint8_t> payload, uint32_t to, uint16_t port,
                              const BroadcastSource* via) = 0;

  // The file calls under the host file's read and replace (platform/file_sync.h).
  virtual FileSystem& Files() = 0;

  // Monotonic clock, nanoseconds.
  virtual int64_t Now() = 0;
};

// This machine's system, as the calls of platform/ reach it. Lives as long
// as the process.
System& RealSystem();

}  // namespace platform
