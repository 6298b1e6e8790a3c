// The names an adapter goes by (see adapters.h), the same on every system.

#include "platform/adapters.h"

namespace platform {

const std::string& ShownName(const AdapterInfo& adapter) {
  return adapter.friendlyName.empty() ? adapter.name : adapter.friendlyName;
}

bool NamedBy(const AdapterInfo& adapter, std::string_view given) {
  // An empty friendly name is no name: "" names nothing.
  return !given.empty() && (given == adapter.name || given == adapter.friendlyName);
}

}  // namespace platform
