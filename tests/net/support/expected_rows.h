#pragma once
// What a sweep of a test LAN must list, written from the LAN's own record of
// its hosts: the one copy the sweep and window tests compare with.

#include <string>
#include <vector>

#include "support/testlan.h"

namespace testlan {

// testlan gives every address the MAC 02-00 followed by the address's bytes.
std::string MacOfAddress(const std::string& address);

// "02:00:C6:12:00:05" as the window writes it: "02-00-C6-12-00-05".
std::string WindowMac(std::string mac);

// The responders and the scanner as "address MAC" rows, highest address first.
std::vector<std::string> ExpectedRows(const TestLan& lan);

}  // namespace testlan
