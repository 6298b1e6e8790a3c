#pragma once
// Where the adapter panel takes its list from: the system's
// (platform::GetAdapters), unless a test puts a table of its own in its
// place, as the sweep takes its I/O from an ArpIo factory. Texts as
// platform/adapters.h says: UTF-8 names and descriptions.

#include <functional>

#include "platform/adapters.h"

namespace discovery {

// Fills `out` with the adapters, or fails.
using AdapterSource = std::function<platform::Status(platform::AdapterList& out)>;

// Makes `source` the panel's source from now on (an empty one: the system's)
// and returns the one it replaces. UI thread only; the panel reads the list
// once, when its window starts.
AdapterSource SetAdapterSource(AdapterSource source);

// Reads the list from the current source.
platform::Status ReadAdapterList(platform::AdapterList& out);

}  // namespace discovery
