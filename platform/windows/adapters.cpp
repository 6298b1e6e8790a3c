// The adapter list on Windows, as GetAdaptersInfo gives it: its order, its
// adapter names, descriptions, hardware addresses, interface types and IPv4
// address lists. The texts come in the ANSI code page and leave as UTF-8,
// as platform/adapters.h promises; the panel makes them code page 936. The
// friendly names come from GetAdaptersAddresses, in UTF-16.

#include "platform/adapters.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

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

// The connections' names, as ipconfig shows them, by adapter GUID; none
// where the system cannot say, and the GUID is shown then.
std::map<std::string, std::string> FriendlyNames() {
  constexpr ULONG kNamesOnly =
      GAA_FLAG_SKIP_UNICAST | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  std::map<std::string, std::string> names;
  std::vector<unsigned char> buffer;
  ULONG size = 16 * 1024;
  for (int attempt = 0; attempt < 4; ++attempt) {
    buffer.assign(size, 0);
    auto* first = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
    const ULONG result = GetAdaptersAddresses(AF_UNSPEC, kNamesOnly, nullptr, first, &size);
    if (result == ERROR_BUFFER_OVERFLOW) continue;
    if (result != ERROR_SUCCESS) return names;
    for (const IP_ADAPTER_ADDRESSES* adapter = first; adapter; adapter = adapter->Next)
      if (adapter->AdapterName && adapter->FriendlyName && adapter->FriendlyName[0])
        names[adapter->AdapterName] = NarrowUtf8(adapter->FriendlyName);
    return names;
  }
  return names;
}

}  // namespace

Status GetAdapters(AdapterList& out) {
  out.clear();
  win::AdaptersInfo list;
  Status status = list.Load();
  if (!status.ok()) return status;
  const std::map<std::string, std::string> friendlyNames = FriendlyNames();
  for (const IP_ADAPTER_INFO* adapter = list.First(); adapter; adapter = adapter->Next) {
    if (adapter->Type == MIB_IF_TYPE_LOOPBACK) continue;
    AdapterInfo info;
    info.name = NarrowUtf8(WideAnsi(adapter->AdapterName));
    info.description = NarrowUtf8(WideAnsi(adapter->Description));
    if (const auto named = friendlyNames.find(adapter->AdapterName); named != friendlyNames.end())
      info.friendlyName = named->second;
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
