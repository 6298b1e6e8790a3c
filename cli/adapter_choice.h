#pragma once
// Which adapter a command means: the one named with -I (by its name or one
// of its IPv4 addresses), or else the one a sweep takes when none is named
// (discovery/adapter_choice.h: the IPv4 default route's, else the one the
// window shows first). The address and mask are host byte order.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/adapters.h"
#include "platform/route_choice.h"

namespace cli {

struct ChosenAdapter {
  const platform::AdapterInfo* adapter = nullptr;
  uint32_t address = 0;  // 0: the adapter has no IPv4 address
  uint32_t mask = 0;
};

// `routes`: the system's main table (empty when it could not be read).
ChosenAdapter DefaultAdapter(const platform::AdapterList& adapters, std::span<const platform::Route> routes);
std::optional<ChosenAdapter> FindAdapter(const platform::AdapterList& adapters, std::string_view nameOrAddress);

}  // namespace cli
