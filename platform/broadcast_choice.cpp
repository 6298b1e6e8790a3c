// Which adapter a broadcast leaves through (see broadcast_choice.h).

#include "platform/broadcast_choice.h"

#include "platform/ipv4_text.h"

namespace platform {
namespace {

// The source for `entry` of `adapter`, when it is a real address.
std::optional<BroadcastSource> SourceOf(const AdapterInfo& adapter, const AdapterAddress& entry) {
  const std::optional<uint32_t> address = ParseDottedQuad(entry.address);
  const std::optional<uint32_t> mask = ParseDottedQuad(entry.mask);
  if (!address || *address == 0 || !mask) return std::nullopt;
  return BroadcastSource{adapter.index, *address, *mask};
}

}  // namespace

bool CanBroadcast(const AdapterInfo& adapter) {
  return adapter.up && adapter.broadcast && adapter.type != kAdapterLoopback;
}

std::optional<BroadcastSource> ChooseBroadcastSource(const AdapterList& adapters) {
  for (const AdapterInfo& adapter : adapters) {
    if (!CanBroadcast(adapter)) continue;
    for (const AdapterAddress& entry : adapter.addresses)
      if (auto source = SourceOf(adapter, entry)) return source;
  }
  return std::nullopt;
}

std::optional<BroadcastSource> FindBroadcastSource(const AdapterList& adapters, std::string_view nameOrAddress) {
  for (const AdapterInfo& adapter : adapters) {
    if (!CanBroadcast(adapter)) continue;
    for (const AdapterAddress& entry : adapter.addresses) {
      if (!NamedBy(adapter, nameOrAddress) && entry.address != nameOrAddress) continue;
      if (auto source = SourceOf(adapter, entry)) return source;
    }
  }
  return std::nullopt;
}

}  // namespace platform
