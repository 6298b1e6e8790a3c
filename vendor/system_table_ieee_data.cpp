// The vendor table from the files of Debian's ieee-data package, read when
// a listing needs it, so an update of the package counts at once.

#include "vendor/ieee_files.h"
#include "vendor/system_vendor_table.h"

namespace vendor {

std::optional<VendorTable> LoadSystemVendorTable() { return LoadIeeeCsvFolder("/usr/share/ieee-data"); }

}  // namespace vendor
