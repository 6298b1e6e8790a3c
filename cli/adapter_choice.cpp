// Which adapter a command means (see adapter_choice.h).

#include "cli/adapter_choice.h"

#include "discovery/adapter_choice.h"
#include "platform/ipv4_text.h"

namespace cli {
namespace {

ChosenAdapter Choose(const platform::AdapterInfo& adapter, const platform::AdapterAddress* entry) {
  ChosenAdapter chosen{&adapter};
  if (entry == nullptr) return chosen;
  chosen.address = platform::ParseDottedQuad(entry->address).value_or(0);
  chosen.mask = platform::ParseDottedQuad(entry->mask).value_or(0);
  return chosen;
}

}  // namespace

ChosenAdapter DefaultAdapter(const platform::AdapterList& adapters, std::span<const platform::Route> routes) {
  const discovery::AdapterChoice choice = discovery::DefaultSweepAdapter(adapters, routes);
  return choice.adapter ? Choose(*choice.adapter, choice.entry) : ChosenAdapter{};
}

std::optional<ChosenAdapter> FindAdapter(const platform::AdapterList& adapters, std::string_view nameOrAddress) {
  for (const platform::AdapterInfo& adapter : adapters) {
    if (platform::NamedBy(adapter, nameOrAddress)) return Choose(adapter, discovery::FirstListedAddress(adapter));
    for (const platform::AdapterAddress& entry : adapter.addresses)
      if (entry.address == nameOrAddress) return Choose(adapter, &entry);
  }
  return std::nullopt;
}

}  // namespace cli
