#pragma once
// Which adapter and address a sweep takes when nobody named one, decided
// once for both front ends: the window selects what its adapter box and
// address box list first, and the command line takes the adapter of the
// IPv4 default route, else the window's. The boxes list names without
// regard to case; this is their order, not the toolkit's. Texts as
// platform/adapters.h says.

#include <span>
#include <string_view>

#include "platform/adapters.h"
#include "platform/route_choice.h"

namespace discovery {

struct AdapterChoice {
  const platform::AdapterInfo* adapter = nullptr;  // nullptr: the list is empty
  const platform::AdapterAddress* entry = nullptr;  // nullptr: the adapter has no address entry
};

// Whether a box lists `a` before `b`: ASCII letters without case, every other
// byte by its value. Names equal this way keep the system's order.
bool ListedBefore(std::string_view a, std::string_view b);

// The address entry an adapter's address box lists first; nullptr for none.
const platform::AdapterAddress* FirstListedAddress(const platform::AdapterInfo& adapter);

// What the window selects when it starts: the adapter its box lists first,
// with the address that adapter's address box lists first.
AdapterChoice FirstListed(const platform::AdapterList& adapters);

// What a sweep takes when no adapter is named: the adapter the IPv4 default
// route leaves through (of `routes`, the system's main table), from the
// route's own source address when it has one, when that adapter has an
// IPv4 address; else FirstListed.
AdapterChoice DefaultSweepAdapter(const platform::AdapterList& adapters, std::span<const platform::Route> routes);

}  // namespace discovery
