// The vendor column (see vendor_column.h).

#include "cli/vendor_column.h"

#include "discovery/mac_parse.h"
#include "vendor/system_vendor_table.h"

namespace cli {

void VendorColumn::Load() {
  if (m_loaded) return;
  m_loaded = true;
  m_table = m_load ? m_load() : vendor::LoadSystemVendorTable();
  if (!m_table) m_out.Message("(no vendor data)");
}

std::string_view VendorColumn::For(const platform::MacAddress& mac) {
  Load();
  return vendor::VendorText(m_table ? &*m_table : nullptr, mac);
}

std::string_view VendorColumn::ForText(std::string_view macText) {
  const std::optional<platform::MacAddress> mac = discovery::ParseMacSpelling(macText);
  return mac ? For(*mac) : std::string_view();
}

}  // namespace cli
