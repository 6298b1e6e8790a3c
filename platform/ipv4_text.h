#pragma once
// Strict dotted-quad IPv4 text ("198.18.0.10"): four decimal parts of 0 to
// 255, no other form. What the adapter list hands out and what a user types
// on the command line; the window's own lenient conversion is
// discovery/probe_range.h's ParseInetAddr.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Host byte order; nullopt for anything but a dotted quad.
std::optional<uint32_t> ParseDottedQuad(std::string_view text);

// Dotted-decimal text of an address in host byte order.
std::string DottedQuadText(uint32_t hostOrder);

}  // namespace platform
