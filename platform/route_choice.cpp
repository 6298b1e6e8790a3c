// The route choice and ARP reach of platform/route_choice.h.

#include "platform/route_choice.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace platform {

const Route* ChooseRoute(std::span<const Route> routes, uint32_t target) {
  const Route* best = nullptr;
  for (const Route& route : routes) {
    if ((target & route.mask) != route.network) continue;
    if (best != nullptr) {
      const int length = std::popcount(route.mask), bestLength = std::popcount(best->mask);
      // Only a strictly better route replaces the first of its equals.
      if (length < bestLength || (length == bestLength && route.metric >= best->metric)) continue;
    }
    best = &route;
  }
  return best;
}

const Route* ChooseDefaultRoute(std::span<const Route> routes) {
  const Route* best = nullptr;
  for (const Route& route : routes)
    if (route.mask == 0 && (best == nullptr || route.metric < best->metric)) best = &route;
  return best;
}

ArpRoutes::ArpRoutes(std::vector<int> arpLinks, std::vector<LinkAddress> addresses,
                     std::optional<std::vector<Route>> routes)
    : m_arpLinks(std::move(arpLinks)), m_addresses(std::move(addresses)) {
  if (routes) {
    m_routes = std::move(*routes);
    return;
  }
  for (const LinkAddress& own : m_addresses) {
    if (SpeaksArp(own.link) && own.mask != 0)
      m_routes.push_back({own.address & own.mask, own.mask, 0, own.link, 0, true});
  }
}

bool ArpRoutes::SpeaksArp(int link) const {
  return std::find(m_arpLinks.begin(), m_arpLinks.end(), link) != m_arpLinks.end();
}

bool ArpRoutes::Reach(uint32_t target, int& link, uint32_t& source) const {
  const Route* route = ChooseRoute(m_routes, target);
  if (route == nullptr || !route->direct || !SpeaksArp(route->link)) return false;
  link = route->link;
  source = route->source;
  if (source != 0) return true;
  for (const LinkAddress& own : m_addresses) {
    if (own.link != link) continue;
    if (source == 0) source = own.address;
    if (((own.address ^ target) & own.mask) == 0) {
      source = own.address;
      break;
    }
  }
  return source != 0;
}

}  // namespace platform
