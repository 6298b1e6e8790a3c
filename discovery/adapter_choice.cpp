// The adapter a sweep takes when nobody named one (see adapter_choice.h).

#include "discovery/adapter_choice.h"

#include <algorithm>

#include "platform/ipv4_text.h"

namespace discovery {
namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAddress(const platform::AdapterAddress& entry) {
  return platform::ParseDottedQuad(entry.address).value_or(0) != 0;
}

}  // namespace

bool ListedBefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(Folded(x)) < static_cast<unsigned char>(Folded(y));
  });
}

const platform::AdapterAddress* FirstListedAddress(const platform::AdapterInfo& adapter) {
  const auto& entries = adapter.addresses;
  const auto first = std::min_element(entries.begin(), entries.end(),
                                      [](const auto& a, const auto& b) { return ListedBefore(a.address, b.address); });
  return first == entries.end() ? nullptr : &*first;
}

AdapterChoice FirstListed(const platform::AdapterList& adapters) {
  const auto first = std::min_element(adapters.begin(), adapters.end(),
                                      [](const auto& a, const auto& b) { return ListedBefore(a.name, b.name); });
  if (first == adapters.end()) return {};
  return {&*first, FirstListedAddress(*first)};
}

AdapterChoice DefaultSweepAdapter(const platform::AdapterList& adapters, std::span<const platform::Route> routes) {
  if (const platform::Route* route = platform::ChooseDefaultRoute(routes)) {
    for (const platform::AdapterInfo& adapter : adapters) {
      if (adapter.index != route->link) continue;
      const platform::AdapterAddress* chosen = nullptr;
      for (const platform::AdapterAddress& entry : adapter.addresses) {
        if (!IsAddress(entry)) continue;
        if (route->source != 0 && platform::ParseDottedQuad(entry.address) == route->source) {
          chosen = &entry;
          break;
        }
        if (chosen == nullptr || ListedBefore(entry.address, chosen->address)) chosen = &entry;
      }
      if (chosen != nullptr) return {&adapter, chosen};
    }
  }
  return FirstListed(adapters);
}

}  // namespace discovery
