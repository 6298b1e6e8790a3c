#pragma once
// Pieces shared by the two Windows ARP engines: what a sweep needs to know
// about our adapters (our own addresses, and whether a target is on a link
// we can ask on rather than behind a gateway), and the engines' factories.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/arp.h"

namespace platform::win_arp {

// Our adapters and the IPv4 forwarding table, read once when a sweep starts.
class LocalLinks {
 public:
  void Load();
  const std::vector<std::pair<uint32_t, MacAddress>>& OwnAddresses() const { return m_own; }
  // Within one of our ARP adapters' prefixes, and its best route names no gateway.
  bool OnLink(uint32_t target) const;

 private:
  struct Prefix {
    uint32_t network = 0;  // host order
    uint32_t mask = 0;
  };
  struct Route {
    uint32_t network = 0;
    uint32_t mask = 0;
    uint32_t metric = 0;
    bool gateway = false;
  };
  std::vector<std::pair<uint32_t, MacAddress>> m_own;
  std::vector<Prefix> m_prefixes;
  std::vector<Route> m_routes;  // longest prefix first, then lowest metric
};

// The engine over SendARP, and the one over the neighbour table.
std::unique_ptr<ArpIo> CreateSendArpIo();
std::unique_ptr<ArpIo> CreateTableIo();

// Whether SendARP is there to call (false where it only says "not supported").
bool SendArpWorks();

}  // namespace platform::win_arp
