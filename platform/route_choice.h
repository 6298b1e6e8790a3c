#pragma once
// Which of the system's routes carries an IPv4 address, and whether a sweep
// may ask that address by ARP: the decision is made here once, over the
// routes and addresses each system's local_links.cpp reads. The route is the
// one with the longest prefix, then the lowest metric, then the first listed,
// as the systems choose within their main table. No texts.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/status.h"

namespace platform {

// One route of the system's main table. Addresses in host byte order.
struct Route {
  uint32_t network = 0;  // masked
  uint32_t mask = 0;     // contiguous ones
  uint32_t metric = 0;   // the lowest wins among prefixes of one length
  int link = 0;          // the interface index it leaves through
  uint32_t source = 0;   // its preferred source address, 0 when it names none
  // Delivers on the link itself: unicast and no gateway. Unreachable or
  // blackhole routes are listed too, not direct: they hide wider routes.
  bool direct = false;
};

// One of our IPv4 addresses and the prefix it is on (host byte order).
struct LinkAddress {
  int link = 0;
  uint32_t address = 0;
  uint32_t mask = 0;
};

// The route to `target`, or nullptr when none covers it.
const Route* ChooseRoute(std::span<const Route> routes, uint32_t target);

// The default route (prefix length 0) that carries what no other route
// covers, or nullptr when there is none.
const Route* ChooseDefaultRoute(std::span<const Route> routes);

// Reads the system's main IPv4 routing table (each system's routes.cpp).
Status ReadMainRoutes(std::vector<Route>& out);

// Our links and routes as a sweep sees them, read once when it starts.
class ArpRoutes {
 public:
  ArpRoutes() = default;  // nothing is reached
  // `arpLinks`: the links that resolve IPv4 by ARP. `addresses`: ours, on
  // every link, in the system's order. `routes`: the main table, or nullopt
  // when it could not be read; our prefixes on ARP links then stand for it.
  ArpRoutes(std::vector<int> arpLinks, std::vector<LinkAddress> addresses, std::optional<std::vector<Route>> routes);

  // Whether `target` is reached directly (no gateway) on an ARP link; then
  // that link and our address to ask from: the route's preferred source,
  // else our address on the link whose prefix covers the target, else our
  // first one there. False when the link has no address of ours.
  bool Reach(uint32_t target, int& link, uint32_t& source) const;

 private:
  bool SpeaksArp(int link) const;

  std::vector<int> m_arpLinks;
  std::vector<LinkAddress> m_addresses;
  std::vector<Route> m_routes;
};

}  // namespace platform
