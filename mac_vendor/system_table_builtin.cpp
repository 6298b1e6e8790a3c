// The vendor table built into the program: the arrays the build generated
// from the registry's files (table_generator.cpp), used where they lie.

#include "mac_vendor/builtin_table.h"
#include "mac_vendor/system_vendor_table.h"

namespace mac_vendor {

std::optional<VendorTable> LoadSystemVendorTable() {
  return VendorTable(VendorTableView{kBuiltinBlocks24, kBuiltinBlocks28, kBuiltinBlocks36,
                                     std::span<const char>(kBuiltinNames, sizeof kBuiltinNames)});
}

}  // namespace mac_vendor
