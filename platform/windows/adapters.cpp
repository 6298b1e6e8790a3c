// The adapter list on Windows, as GetAdaptersInfo gives it: its order, its
// adapter names, descriptions, hardware addresses, interface types and IPv4
// address lists. The texts come in the ANSI code page and leave as UTF-8,
// as platform/adapters.h promises; the panel makes them code page 936.

#include "platform/adapters.h"

#include <algorithm>
#include <cstddef>

#include "platform/windows/win_support.h"
#include "text/win32/utf16.h"

namespace platform {
namespace {

// GetAdaptersInfo lists adapters that are down too; the interface row says.
// Where it cannot be read, the adapter counts as up, as it was listed.
bool IsUp(DWORD index) {
  MIB_IFROW row{};
  row.dwIndex = index;
  if (GetIfEntry(&row) != NO_ERROR) return true;
  return row.dwOperStatus == MIB_IF_OPER_STATUS_CONNECTED || row.dwOperStatus == MIB_IF_OPER_STATUS_OPERATIONAL;
}

}  // namespace

Status GetAdapters(AdapterList& out) {
  out.clear();
  win::AdaptersInfo list;
  Status status = list.Load();
  if (!status.ok()) return status;
  for (const IP_ADAPTER_INFO* adapter = list.First(); adapter; adapter = adapter->Next) {
    if (adapter->Type == MIB_IF_TYPE_LOOPBACK) continue;
    AdapterInfo info;
    info.name = NarrowUtf8(WideAnsi(adapter->AdapterName));
    info.description = NarrowUtf8(WideAnsi(adapter->Description));
    std::copy_n(adapter->Address, std::min<size_t>(adapter->AddressLength, info.mac.size()), info.mac.begin());
    info.type = adapter->Type;
    for (const IP_ADDR_STRING* entry = &adapter->IpAddressList; entry; entry = entry->Next)
      info.addresses.push_back({entry->IpAddress.String, entry->IpMask.String});
    // The system lists "0.0.0.0" itself for an adapter without an address;
    // keep that promise should it ever list nothing.
    if (info.addresses.empty()) info.addresses.push_back({"0.0.0.0", "0.0.0.0"});
    info.index = static_cast<int>(adapter->Index);
    info.up = IsUp(adapter->Index);
    // Point-to-point links and tunnels carry no broadcasts.
    info.broadcast = adapter->Type != MIB_IF_TYPE_PPP && adapter->Type != MIB_IF_TYPE_SLIP &&
                     adapter->Type != IF_TYPE_TUNNEL;
    out.push_back(std::move(info));
  }
  return {};
}

}  // namespace platform
