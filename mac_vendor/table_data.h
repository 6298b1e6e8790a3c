#pragma once
// A vendor table's arrays built from the registry's entries: each block
// size's blocks sorted by prefix, of a prefix listed twice the first one
// kept. The command line builds them in memory on Linux; the Windows build
// writes them into the program (table_generator.cpp), each name once.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mac_vendor/ieee_csv.h"
#include "mac_vendor/vendor_table.h"

namespace mac_vendor {

struct VendorTableData {
  std::vector<VendorBlock24> blocks24;
  std::vector<VendorBlock28> blocks28;
  std::vector<VendorBlock36> blocks36;
  std::vector<char> names;  // NUL-terminated
};

class TableBuilder {
 public:
  // `shareNames`: a name listed again points to its first copy, which makes
  // the table a third smaller and its building slower.
  explicit TableBuilder(bool shareNames) : m_shareNames(shareNames) {}

  // Room for the entries of about `csvBytes` of the registry's files: the
  // arrays then grow without copies (room never written costs no memory).
  void ReserveFor(std::uint64_t csvBytes);
  // Takes one entry; its name is copied.
  void Add(const VendorEntry& entry);
  // The arrays of every entry added; the builder is spent.
  VendorTableData Finish();

 private:
  bool m_shareNames;
  std::unordered_map<std::string, std::uint32_t> m_nameOffsets;
  VendorTableData m_data;
};

// A table over `data`, which it keeps alive.
VendorTable TableOver(std::shared_ptr<const VendorTableData> data);

}  // namespace mac_vendor
