#pragma once
// What the adapter panel says an adapter is, and whether it is wireless, read
// from sysfs and pci.ids under a root directory. The root is "/" on a running
// system; tests point it at a fake tree.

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
