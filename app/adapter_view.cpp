// The adapter panel's lookups and type names, free of widgets so they can be
// tested on their own.

#include "app/adapter_view.h"

#include <cstdint>
#include <string_view>

#include "platform/adapter_types.h"
#include "res/strings936.h"

namespace app {

const char* AdapterTypeName(uint32_t type) {
  // Keyed on the core's table of types (platform/adapter_types.h); the
  // window never named wireless or tunnel, so its field keeps its text.
  static constexpr struct {
    std::string_view known;
    const char* text;
  } kTexts[] = {
      {"other", res::str::kTypeOther},   {"ethernet", res::str::kTypeEthernet},
      {"token-ring", res::str::kTypeTokenRing}, {"fddi", res::str::kTypeFddi},
      {"ppp", res::str::kTypePpp},       {"loopback", res::str::kTypeLoopback},
      {"slip", res::str::kTypeSlip},
  };
  const char* known = platform::KnownAdapterTypeName(type);
  if (!known) return nullptr;
  for (const auto& entry : kTexts)
    if (entry.known == known) return entry.text;
  return nullptr;
}

const platform::AdapterAddress* FindAddress(const platform::AdapterInfo& adapter, std::string_view address) {
  for (const platform::AdapterAddress& entry : adapter.addresses) {
    if (entry.address == address) return &entry;
  }
  return nullptr;
}

}  // namespace app
