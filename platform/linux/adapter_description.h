#pragma once
// What the adapter panel says an adapter is, and whether it is wireless, read
// from sysfs and pci.ids under a root directory. The root is "/" on a running
// system; tests point it at a fake tree.
//
// Texts: the root and the description are bytes as the files and the
// kernel hold them, unconverted: pci.ids and driver names are ASCII, the
// link's kind and name are the kernel's (see interfaces.h).

#include <string>

#include "platform/linux/interfaces.h"

namespace platform::linux_net {

struct AdapterDescription {
  std::string text;  // the pci.ids model, else the driver, else the link kind, else the name
  bool wireless = false;
};

// sysfs shows the namespace that mounted it, not necessarily the calling
// thread's: its entry for `link` is used only when its index and hardware
// address match the link's, otherwise only the kind and name are.
AdapterDescription DescribeAdapter(const Link& link, const std::string& root = "/");

}  // namespace platform::linux_net
