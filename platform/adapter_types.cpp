// The table of adapter types (see adapter_types.h).

#include "platform/adapter_types.h"

#include <array>

namespace platform {
namespace {

constexpr std::array<KnownAdapterType, 9> kKnownTypes = {{
    {kAdapterOther, "other"},
    {kAdapterEthernet, "ethernet"},
    {kAdapterTokenRing, "token-ring"},
    {kAdapterFddi, "fddi"},
    {kAdapterPpp, "ppp"},
    {kAdapterLoopback, "loopback"},
    {kAdapterSlip, "slip"},
    {kAdapterWireless, "wireless"},
    {kAdapterTunnel, "tunnel"},
}};

}  // namespace

std::span<const KnownAdapterType> KnownAdapterTypes() { return kKnownTypes; }

const char* KnownAdapterTypeName(uint32_t type) {
  for (const KnownAdapterType& known : kKnownTypes)
    if (known.type == type) return known.name;
  return nullptr;
}

}  // namespace platform
