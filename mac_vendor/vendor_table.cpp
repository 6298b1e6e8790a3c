// Looking a MAC up in a vendor table (see vendor_table.h).

#include "mac_vendor/vendor_table.h"

#include <algorithm>

namespace mac_vendor {
namespace {

// The name offset beside `prefix` in sorted blocks, or nullopt.
template <typename Prefix>
std::optional<std::uint32_t> NameOffset(std::span<const VendorBlock<Prefix>> blocks, Prefix prefix) {
  const auto found = std::lower_bound(blocks.begin(), blocks.end(), prefix,
                                      [](const VendorBlock<Prefix>& block, Prefix p) { return block.prefix < p; });
  if (found == blocks.end() || found->prefix != prefix) return std::nullopt;
  return found->name;
}

}  // namespace

std::optional<std::string_view> VendorTable::Find(const platform::MacAddress& mac) const {
  std::uint64_t bits48 = 0;
  for (std::uint8_t byte : mac) bits48 = bits48 << 8 | byte;
  std::optional<std::uint32_t> name = NameOffset(m_view.blocks36, bits48 >> 12);
  if (!name) name = NameOffset(m_view.blocks28, static_cast<std::uint32_t>(bits48 >> 20));
  if (!name) name = NameOffset(m_view.blocks24, static_cast<std::uint32_t>(bits48 >> 24));
  if (!name || *name >= m_view.names.size()) return std::nullopt;
  return std::string_view(m_view.names.data() + *name);
}

std::string_view VendorText(const VendorTable* table, const platform::MacAddress& mac) {
  // The bit says it alone: no registry is needed for that.
  if (mac[0] & 0x02) return kLocallyAdministered;
  if (!table) return {};
  return table->Find(mac).value_or(kUnknownVendor);
}

}  // namespace mac_vendor
