#pragma once
// Pieces shared by the two Linux ARP engines: the raw socket
// opened at start-up, and what a sweep needs to know about our links: our
// own addresses, for each target whether it is on a link we can ask on,
// through which link and from which of our addresses, and whether that link
// has carrier now. No texts.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/arp.h"
#include "platform/link_carrier.h"
#include "platform/linux/interfaces.h"
#include "platform/linux/netlink.h"
#include "platform/route_choice.h"

namespace platform::linux_arp {

// Opens a raw ARP socket in the calling thread's network namespace that
// receives only ARP replies; the caller owns `fd`. Needs CAP_NET_RAW.
Status OpenRawArpSocket(int& fd);

// The raw socket of start-up, which PrepareArp opens and every sweep that
// names no engine uses (the window's). Opened again only by tests that move
// the window to another namespace, where the socket must be opened.
Status OpenArpSocket();
void CloseArpSocket();

// That socket, or -1.
int RawArpSocket();

// Our links and the main routing table, read once when a sweep starts; the
// choice of route is platform/route_choice.h's. Policy rules are not
// consulted: the main table is what a LAN sweep needs.
class LocalLinks {
 public:
  void Load();
  std::vector<std::pair<uint32_t, MacAddress>> OwnAddresses() const;
  // For a target reached directly (no gateway) on an ARP link: the link, its
  // MAC and our address to ask from. False for anything else.
  bool Route(uint32_t target, int& ifindex, uint32_t& source) const;
  // The MAC of an ARP link found by Route.
  const MacAddress& MacOf(int ifindex) const;
  // Whether link `ifindex` is up and has carrier now (re-read at most every
  // kCarrierRecheckNs); a request sent on it otherwise would be lost.
  bool Carries(int ifindex);

 private:
  struct ArpLink {
    int ifindex = 0;
    MacAddress mac{};
  };

  linux_net::InterfaceSnapshot m_interfaces;
  std::vector<ArpLink> m_arpLinks;
  ArpRoutes m_routes;
  linux_net::NetlinkQuery m_linkQuery;
  CarrierWatch m_carrier{[this](int ifindex) { return ReadCarrier(ifindex); }};

  bool ReadCarrier(int ifindex);
};

// What both engines answer alike: our addresses, what is on the link, the clock.
class LinkArpIo : public ArpIo {
 public:
  LinkArpIo() { m_links.Load(); }
  std::vector<std::pair<uint32_t, MacAddress>> OwnAddresses() override {
    return m_links.OwnAddresses();
  }
  bool OnLink(uint32_t target) override {
    int ifindex;
    uint32_t source;
    return m_links.Route(target, ifindex, source);
  }

 protected:
  LocalLinks m_links;
};

// What a send that failed with `error` (errno) means for its address: a full
// queue and a link that is down (or gone while it flaps) may pass; anything
// else settles the address as silent.
ArpIo::Sent SendErrorKind(int error);

// The raw engine's pacing and retries, for its tests.
const ArpSchedule& RawArpSchedule();
std::unique_ptr<ArpIo> CreateRawIo(int fd);
std::unique_ptr<ArpIo> CreateNeighbourIo();

}  // namespace platform::linux_arp
