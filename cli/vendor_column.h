#pragma once
// The vendor column that probe and list add beside each MAC: the
// organisation the IEEE registry lists, "(locally administered)" or
// "(unknown)". The table is read once, on a thread of its own from when the
// command knows it will show the column, so the sweep or the host file's
// reading goes on meanwhile; the first row waits for it. Without a table
// the column stays empty and "(no vendor data)" is said once on stderr.

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "cli/console_out.h"
#include "platform/mac_address.h"
#include "mac_vendor/vendor_table.h"

namespace cli {

// Where the table comes from; empty: this build's own (mac_vendor/system_vendor_table.h).
using VendorTableLoader = std::function<std::optional<mac_vendor::VendorTable>()>;

class VendorColumn {
 public:
  VendorColumn(Output& out, VendorTableLoader load) : m_out(out), m_load(std::move(load)) {}

  // Starts reading the table, unless that was done.
  void Prefetch();
  // The column's text for `mac` (UTF-8). One thread at a time.
  std::string_view For(const platform::MacAddress& mac);
  // The same for a host file's MAC text; "" for a text that is no MAC.
  std::string_view ForText(std::string_view macText);

 private:
  Output& m_out;
  VendorTableLoader m_load;
  std::future<std::optional<mac_vendor::VendorTable>> m_loading;
  bool m_ready = false;
  std::optional<mac_vendor::VendorTable> m_table;
};

}  // namespace cli
