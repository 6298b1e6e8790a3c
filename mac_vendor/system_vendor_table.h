#pragma once
// The vendor table this build of the command line has: read from Debian's
// ieee-data files at run time (Linux), or built into the program from the
// same files (Windows). cmake/platforms/<system>.cmake chooses the source.

#include <optional>

#include "mac_vendor/vendor_table.h"

namespace mac_vendor {

// nullopt when the system has no vendor data.
std::optional<VendorTable> LoadSystemVendorTable();

}  // namespace mac_vendor
