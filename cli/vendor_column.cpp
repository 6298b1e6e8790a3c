// The vendor column (see vendor_column.h).

#include "cli/vendor_column.h"

#include "discovery/mac_parse.h"
#include "mac_vendor/system_vendor_table.h"

namespace cli {

// Loads the vendor table on its own thread and looks MACs up in it; the first lookup blocks until
// the load ends, starting it if nobody did. Taking the result empties the future, so m_ready then
// keeps Prefetch from loading again.
void VendorColumn::Prefetch() {
  if (m_ready || m_loading.valid()) return;
  m_loading = std::async(std::launch::async, [load = m_load] {
    return load ? load() : mac_vendor::LoadSystemVendorTable();
  });
}

std::string_view VendorColumn::For(const platform::MacAddress& mac) {
  if (!m_ready) {
    Prefetch();
    m_table = m_loading.get();
    m_ready = true;
    if (!m_table) m_out.Message("(no vendor data)");
  }
  return mac_vendor::VendorText(m_table ? &*m_table : nullptr, mac);
}

std::string_view VendorColumn::ForText(std::string_view macText) {
  const std::optional<platform::MacAddress> mac = discovery::ParseMacSpelling(macText);
  return mac ? For(*mac) : std::string_view();
}

}  // namespace cli
