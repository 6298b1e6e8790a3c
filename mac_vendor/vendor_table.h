#pragma once
// The organisation that the IEEE registry lists for a MAC's block: the
// longest of the four block sizes that holds it wins (MA-L 24 bits, MA-M
// 28, MA-S and IAB 36). A table is a view over sorted arrays, so a table
// built into the program and one read from the registry's files at run
// time are looked up alike. Names are UTF-8.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/mac_address.h"

namespace mac_vendor {

// A block's prefix beside the offset of its organisation's name.
template <typename Prefix>
struct VendorBlock {
  Prefix prefix;
  std::uint32_t name;
};
using VendorBlock24 = VendorBlock<std::uint32_t>;  // MA-L: the MAC's top 24 bits
using VendorBlock28 = VendorBlock<std::uint32_t>;  // MA-M: top 28 bits
using VendorBlock36 = VendorBlock<std::uint64_t>;  // MA-S and IAB: top 36 bits

// Each block size's blocks, sorted by prefix, and the names they point
// into: NUL-terminated UTF-8 names, one after another.
struct VendorTableView {
  std::span<const VendorBlock24> blocks24;
  std::span<const VendorBlock28> blocks28;
  std::span<const VendorBlock36> blocks36;
  std::span<const char> names;
};

class VendorTable {
 public:
  // `storage` keeps the arrays of `view` alive; none for static arrays.
  explicit VendorTable(VendorTableView view, std::shared_ptr<const void> storage = nullptr)
      : m_view(view), m_storage(std::move(storage)) {}

  // The organisation of the longest block that holds `mac`; nullopt when
  // the registry lists none.
  std::optional<std::string_view> Find(const platform::MacAddress& mac) const;

 private:
  VendorTableView m_view;
  std::shared_ptr<const void> m_storage;
};

inline constexpr std::string_view kLocallyAdministered = "(locally administered)";
inline constexpr std::string_view kUnknownVendor = "(unknown)";

// The vendor column's text for `mac`: the organisation, kLocallyAdministered
// for an address its owner chose (bit 0x02 of the first byte, as a
// randomised phone address has), kUnknownVendor for a prefix nobody was
// assigned, and "" without a table (but for a locally administered one,
// which needs none).
std::string_view VendorText(const VendorTable* table, const platform::MacAddress& mac);

}  // namespace mac_vendor
