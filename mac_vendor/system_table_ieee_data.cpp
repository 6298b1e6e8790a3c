// The vendor table from the files of Debian's ieee-data package, read when
// a listing needs it, so an update of the package counts at once.

#include "mac_vendor/ieee_files.h"
#include "mac_vendor/system_vendor_table.h"

namespace mac_vendor {

std::optional<VendorTable> LoadSystemVendorTable() { return LoadIeeeCsvFolder("/usr/share/ieee-data"); }

}  // namespace mac_vendor
