#pragma once
// The MAC text: a 6-byte hardware address as 17 characters, two upper-case
// hexadecimal digits per byte separated by "-" (00-1A-2B-3C-4D-5E). The
// adapter panel and the sweep write it; the host file stores it.

#include <string>

#include "platform/mac_address.h"

namespace discovery {

std::string FormatMacText(const platform::MacAddress& mac);

}  // namespace discovery
