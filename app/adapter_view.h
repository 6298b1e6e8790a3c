#pragma once
// What the adapter panel shows, apart from the widgets: the type names, and
// finding the adapter a box names and the entry of an address.

#include <cstdint>
#include <string_view>

#include "platform/adapters.h"

namespace app {

// The panel's text for an interface-type number (code page 936), or nullptr for a
// type the table does not name: the type field then keeps what it shows.
const char* AdapterTypeName(uint32_t type);


// The first address entry of `adapter` whose address text equals `address`, or nullptr.
const platform::AdapterAddress* FindAddress(const platform::AdapterInfo& adapter, std::string_view address);

}  // namespace app
