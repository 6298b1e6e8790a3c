// Which adapter a command means (see adapter_choice.h).

#include "cli/adapter_choice.h"

#include <algorithm>

#include "platform/ipv4_text.h"

namespace cli {
namespace {

ChosenAdapter Choose(const platform::AdapterInfo& adapter, const platform::AdapterAddress& entry) {
  ChosenAdapter chosen{&adapter};
  chosen.address = platform::ParseDottedQuad(entry.address).value_or(0);
  chosen.mask = platform::ParseDottedQuad(entry.mask).value_or(0);
  return chosen;
}

// The address the window's sorted address box shows first.
ChosenAdapter FirstShownAddress(const platform::AdapterInfo& adapter) {
  if (adapter.addresses.empty()) return {&adapter};
  const auto entry = std::min_element(adapter.addresses.begin(), adapter.addresses.end(),
                                      [](const auto& a, const auto& b) { return a.address < b.address; });
  return Choose(adapter, *entry);
}

}  // namespace

ChosenAdapter FirstShownAdapter(const platform::AdapterList& adapters) {
  if (adapters.empty()) return {};
  const auto first = std::min_element(adapters.begin(), adapters.end(),
                                      [](const auto& a, const auto& b) { return a.name < b.name; });
  return FirstShownAddress(*first);
}

std::optional<ChosenAdapter> FindAdapter(const platform::AdapterList& adapters, std::string_view nameOrAddress) {
  for (const platform::AdapterInfo& adapter : adapters) {
    if (platform::NamedBy(adapter, nameOrAddress)) return FirstShownAddress(adapter);
    for (const platform::AdapterAddress& entry : adapter.addresses)
      if (entry.address == nameOrAddress) return Choose(adapter, entry);
  }
  return std::nullopt;
}

}  // namespace cli
