#pragma once
// The one NETLINK_ROUTE client of the Linux layer: a question and its answer
// (neighbour lookups: a fixed body and one 4-byte address attribute; a
// link's flags: the body alone), the
// neighbour messages they and the table's events carry, and a dump of a
// whole table (links, addresses, routes), repeated when the kernel says the
// table changed under it. No texts besides Status (platform/status.h).

#include <linux/netlink.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/mac_address.h"
#include "platform/posix/owned_fd.h"
#include "platform/status.h"

namespace platform::linux_net {

// What the neighbour table says about one IPv4 address.
enum class NeighbourState { kUnknown, kResolving, kFailed, kValid };

struct Neighbour {
  NeighbourState state = NeighbourState::kUnknown;
  uint32_t address = 0;  // host order
  MacAddress mac{};
  bool stale = false;      // valid, but the kernel no longer counts it as confirmed
  bool permanent = false;  // set by hand (or NOARP): the wire never confirms it
  // How long ago the wire last confirmed it, or -1 when the kernel did not say.
  int64_t confirmedAgoNs = -1;
};

// Reads a neighbour message (a reply or an event).
Neighbour ParseNeighbour(const nlmsghdr* msg);

// How the kernel resolves on a link (its defaults until read).
struct NeighbourTimings {
  int64_t reachableNs = 45'000'000'000;  // a confirmation is trusted this long
  int64_t delayProbeNs = 5'000'000'000;  // before a stale entry in use is probed
  int64_t retransNs = 1'000'000'000;     // between probes
  uint32_t unicastProbes = 3;            // probes of a stale entry
  uint32_t broadcastProbes = 3;          // probes of a new one
};

// The IPv4 neighbour table's limits, and one link's timings.
struct NeighbourTable {
  uint32_t hardLimit = 1024;  // gc_thresh3: past it no entry can be made
  uint32_t entries = 0;       // now, in every namespace: the limit is shared
  NeighbourTimings timings;
};

// Hands every IPv4 neighbour entry of this namespace to `onEntry`.
Status DumpNeighbours(const std::function<void(const Neighbour&)>& onEntry);

// Reads the table's limits and link `ifindex`'s timings (RTM_GETNEIGHTBL);
// what the kernel does not say keeps its default above.
Status ReadNeighbourTable(int ifindex, NeighbourTable& table);

class NetlinkQuery {
 public:
  static constexpr size_t kMaxBody = 32;

  // Opens the socket; a query on a socket that failed to open fails.
  NetlinkQuery();
  NetlinkQuery(const NetlinkQuery&) = delete;
  NetlinkQuery& operator=(const NetlinkQuery&) = delete;

  // Sends `type` with `body` (an rtmsg, ndmsg, ...) followed by the attribute
  // `attrType` holding `address` (host order). Returns the kernel's reply to
  // it, whatever its type, or nullptr when sending fails or no reply comes in
  // time. The reply lives in this object until the next Ask.
  // REQUIRES: bodySize <= kMaxBody
  const nlmsghdr* Ask(uint16_t type, const void* body, size_t bodySize, uint16_t attrType,
                      uint32_t address);
  // The same with `body` alone.
  const nlmsghdr* Ask(uint16_t type, const void* body, size_t bodySize);
  // The neighbour table's entry for `address` (host order) on link `ifindex`;
  // kUnknown when there is none.
  Neighbour AskNeighbour(uint32_t address, int ifindex);
  // Removes the neighbour table's entry for `address` (host order) on link
  // `ifindex`. Needs CAP_NET_ADMIN: the system refuses anyone else.
  Status DeleteNeighbour(uint32_t address, int ifindex);
  // Link `ifindex`'s IFF_* flags as the kernel reports them now (IFF_RUNNING
  // follows the operational state: clear without carrier); nullopt when it
  // does not answer.
  std::optional<unsigned> AskLinkFlags(int ifindex);

 private:
  const nlmsghdr* Exchange(uint16_t type, const void* body, size_t bodySize, uint16_t attrType,
                           const uint32_t* value, uint16_t flags = 0);

  posix::OwnedFd m_fd;
  uint32_t m_seq = 0;
  alignas(nlmsghdr) char m_buffer[4096];
};

// Dumps a table (RTM_GETLINK, RTM_GETADDR, RTM_GETROUTE, RTM_GETNEIGHTBL) of `family` and hands
// every message to `onMessage`. When the kernel marks the dump interrupted by
// a change, `reset` runs and the dump starts over (a few times at most).
Status NetlinkDump(uint16_t type, unsigned char family, const std::function<void()>& reset,
                   const std::function<void(const nlmsghdr&)>& onMessage);

}  // namespace platform::linux_net
