#pragma once
// Which adapter a command means: the one named with -I (by its name or one
// of its IPv4 addresses), or else the one the window shows first (the
// adapter box and the address box are sorted, so the first name in text
// order and its first address in text order). The address and mask are
// host byte order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/adapters.h"

namespace cli {

struct ChosenAdapter {
  const platform::AdapterInfo* adapter = nullptr;
  uint32_t address = 0;  // 0: the adapter has no IPv4 address
  uint32_t mask = 0;
};

ChosenAdapter FirstShownAdapter(const platform::AdapterList& adapters);
std::optional<ChosenAdapter> FindAdapter(const platform::AdapterList& adapters, std::string_view nameOrAddress);

}  // namespace cli
