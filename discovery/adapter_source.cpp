// The adapter panel's source (see adapter_source.h).

#include "discovery/adapter_source.h"

#include <utility>

namespace discovery {

namespace {

AdapterSource& Current() {
  static AdapterSource source;
  return source;
}

}  // namespace

AdapterSource SetAdapterSource(AdapterSource source) { return std::exchange(Current(), std::move(source)); }

platform::Status ReadAdapterList(platform::AdapterList& out) {
  return Current() ? Current()(out) : platform::GetAdapters(out);
}

}  // namespace discovery
