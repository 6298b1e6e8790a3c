#pragma once
// Subnet arithmetic of the sweep and the address conversions it relies on:
// the classic dotted-text parser (the platform's inet_addr) and the first
// address and count a sweep asks for. A row's dotted text is
// platform/ipv4_text.h's DottedQuadText.

#include <cstdint>
#include <string_view>

namespace discovery {

// Byte-order changes between host order and network order (ntohl/htonl).
uint32_t NetToHost(uint32_t value);
uint32_t HostToNet(uint32_t value);

// The classic address conversion: "a.b.c.d", "a.b.c", "a.b" or "a", each part
// decimal, octal (leading 0) or hexadecimal (0x), trailing text allowed after
// white space. Returns the address in network byte order, 0xFFFFFFFF when the
// text is not an address (which the sweep accepts, as the original did).
uint32_t ParseInetAddr(std::string_view text);

struct ProbeRange {
  uint32_t mask = 0;   // host byte order
  uint32_t first = 0;  // host byte order; wraps like unsigned arithmetic
  int32_t count = 0;   // may be 0 or negative: nothing is asked
};

// From the address and mask a sweep was started with (network byte order).
ProbeRange ComputeProbeRange(uint32_t address, uint32_t mask);

// Every address of the block address/mask (network byte order), a part of
// an adapter's subnet with mask `subnetMask` (network byte order, no wider
// than `mask`): the edges of a part are hosts like any other; only the
// subnet's own network and broadcast addresses are left out, and only where
// it has them (shorter than /31: a /31 holds two hosts, a /32 one).
ProbeRange ComputeBlockRange(uint32_t address, uint32_t mask, uint32_t subnetMask);

}  // namespace discovery
