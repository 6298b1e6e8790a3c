#pragma once
// Pieces shared by the two Windows ARP engines: what a sweep needs to know
// about our adapters (our own addresses, whether a target is on a link we
// can ask on rather than behind a gateway, and whether that link is up with
// carrier now), and the engines' factories. No texts.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/arp.h"
#include "platform/link_carrier.h"
#include "platform/route_choice.h"

namespace platform::win_arp {

// Our adapters and the IPv4 forwarding table, read once when a sweep starts;
// the choice of route is platform/route_choice.h's.
class LocalLinks {
 public:
  LocalLinks();
  void Load();
  const std::vector<std::pair<uint32_t, MacAddress>>& OwnAddresses() const { return m_own; }
  // Its route leaves directly (no gateway) through one of our ARP adapters.
  bool OnLink(uint32_t target) const;
  // The adapter its route leaves through is operational and has carrier
  // (re-read at most every kCarrierRecheckNs). REQUIRES: OnLink(target).
  bool Carries(uint32_t target);

 private:
  std::vector<std::pair<uint32_t, MacAddress>> m_own;
  ArpRoutes m_routes;
  CarrierWatch m_carrier;
};

// The IPv4 forwarding table, a route being direct where its next hop is
// none or one of `own`; nullopt when it cannot be read (routes.cpp).
std::optional<std::vector<Route>> ReadRoutes(const std::vector<LinkAddress>& own);

// An engine whose own addresses and on-link answers come from our adapters:
// Engine is the portable logic (the SendARP pool, the table reader), made
// with its injected calls.
template <class Engine>
class OnLocalLinks final : public Engine {
 public:
  template <class... Calls>
  explicit OnLocalLinks(Calls&&... calls) : Engine(std::forward<Calls>(calls)...) {
    m_links.Load();
  }
  std::vector<std::pair<uint32_t, MacAddress>> OwnAddresses() override { return m_links.OwnAddresses(); }
  bool OnLink(uint32_t target) override { return m_links.OnLink(target); }
  // Sent without carrier, a request would vanish without an error: the
  // link counts as down, as for a send the system refuses.
  ArpIo::Sent Send(uint32_t target) override {
    return m_links.Carries(target) ? Engine::Send(target) : ArpIo::Sent::kLinkDown;
  }

 private:
  LocalLinks m_links;
};

// The engine over SendARP, and the one over the neighbour table.
std::unique_ptr<ArpIo> CreateSendArpIo();
std::unique_ptr<ArpIo> CreateTableIo();

// Whether SendARP is there to call (false where it only says "not supported").
bool SendArpWorks();

}  // namespace platform::win_arp
