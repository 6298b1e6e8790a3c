// The adapter panel's lookups and type names, free of widgets so they can be
// tested on their own.

#include "discovery/adapter_view.h"

const char* AdapterTypeName(uint32_t type) {
  switch (type) {
    case platform::kAdapterOther:
      return "其他类型适配器";
    case platform::kAdapterEthernet:
      return "以太网适配器";
    case platform::kAdapterTokenRing:
      return "令牌环适配器";
    case platform::kAdapterFddi:
      return "FDDI(光线分布数据接口)适配器";
    case platform::kAdapterPpp:
      return "PPP(点到点协议)适配器";
    case platform::kAdapterLoopback:
      return "环回适配器";
    case platform::kAdapterSlip:
      return "Slip(串行线路接口协议)适配器";
    default:
      return nullptr;
  }
}

const platform::AdapterInfo* FindAdapter(const platform::AdapterList& list, std::string_view name) {
  for (const platform::AdapterInfo& adapter : list) {
    if (adapter.name == name) return &adapter;
  }
  return nullptr;
}

const platform::AdapterAddress* FindAddress(const platform::AdapterInfo& adapter, std::string_view address) {
  for (const platform::AdapterAddress& entry : adapter.addresses) {
    if (entry.address == address) return &entry;
  }
  return nullptr;
}
