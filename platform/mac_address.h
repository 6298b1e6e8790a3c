#pragma once
// The one spelling of a hardware (Ethernet) address everywhere: six bytes in
// wire order. No texts; discovery/mac_text.h writes one as text.

#include <array>
#include <cstdint>

namespace platform {

using MacAddress = std::array<uint8_t, 6>;

}  // namespace platform
