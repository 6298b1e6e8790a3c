// The adapter panel's lookups and type names, free of widgets so they can be
// tested on their own.

#include "app/adapter_view.h"

#include <cstdint>

#include "res/strings936.h"

namespace app {

const char* AdapterTypeName(uint32_t type) {
  switch (type) {
    case platform::kAdapterOther:
      return res::str::kTypeOther;
    case platform::kAdapterEthernet:
      return res::str::kTypeEthernet;
    case platform::kAdapterTokenRing:
      return res::str::kTypeTokenRing;
    case platform::kAdapterFddi:
      return res::str::kTypeFddi;
    case platform::kAdapterPpp:
      return res::str::kTypePpp;
    case platform::kAdapterLoopback:
      return res::str::kTypeLoopback;
    case platform::kAdapterSlip:
      return res::str::kTypeSlip;
    default:
      return nullptr;
  }
}

const platform::AdapterAddress* FindAddress(const platform::AdapterInfo& adapter, std::string_view address) {
  for (const platform::AdapterAddress& entry : adapter.addresses) {
    if (entry.address == address) return &entry;
  }
  return nullptr;
}

}  // namespace app
