#pragma once
// The adapter types the program knows, in one table: each type's number
// with its name as the command line shows it (the type column of
// `tolvane-cli adapters`). The window's names are keyed on these names.

#include <cstdint>
#include <span>

#include "platform/adapters.h"

namespace platform {

struct KnownAdapterType {
  AdapterType type;
  const char* name;  // ASCII, lower case
};

std::span<const KnownAdapterType> KnownAdapterTypes();
// The name of `type`, or nullptr for a type the table does not hold.
const char* KnownAdapterTypeName(uint32_t type);

}  // namespace platform
