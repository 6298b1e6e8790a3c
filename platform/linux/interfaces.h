#pragma once
// One snapshot of the network interfaces of the calling thread's namespace,
// read by two rtnetlink dumps: every link with its flags and hardware
// address, and every IPv4 address in the kernel's order. The adapter list,
// the sweep's engines and the wake-up's fallback all read it.
//
// Texts: a link's name and kind are the kernel's bytes, unconverted (names
// are meant as UTF-8 but the kernel does not check); Status texts as
// platform/status.h says.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/status.h"

namespace platform::linux_net {

struct Link {
  int index = 0;
  unsigned short arpType = 0;  // ARPHRD_*
  unsigned flags = 0;          // IFF_*
  std::string name;
  std::vector<uint8_t> hwAddress;
  std::string kind;  // IFLA_INFO_KIND: veth, bridge, tun ...
};

struct Ipv4Address {
  int index = 0;         // the link's
  uint32_t address = 0;  // host byte order; the local end on point-to-point links
  unsigned prefix = 0;
};

struct InterfaceSnapshot {
  std::vector<Link> links;  // by index
  std::vector<Ipv4Address> addresses;

  const Link* LinkByIndex(int index) const;
};

Status ReadInterfaces(InterfaceSnapshot& out);

}  // namespace platform::linux_net
