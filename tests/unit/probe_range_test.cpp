// Subnet arithmetic of the sweep and the classic address conversion it uses.

#include <cstdint>

#include <gtest/gtest.h>

#include "discovery/probe_range.h"
#include "platform/ipv4_text.h"

using namespace discovery;

namespace {

uint32_t Host(const char* text) { return NetToHost(ParseInetAddr(text)); }

TEST(ProbeRange, FirstAddressAndCount) {
  static const struct {
    const char* address;
    const char* mask;
    const char* first;
    int32_t count;
  } cases[] = {
      {"192.168.1.37", "255.255.255.0", "192.168.1.1", 254},
      {"192.168.1.37", "255.255.255.252", "192.168.1.37", 2},
      {"192.168.1.37", "255.255.255.254", "192.168.1.37", 0},
      {"192.168.1.37", "255.255.255.255", "192.168.1.38", -1},
      {"10.1.2.3", "255.255.0.0", "10.1.0.1", 65534},
      {"10.1.2.3", "255.0.0.0", "10.0.0.1", 16777214},
      // Not an address: 0xFFFFFFFF is swept like any other value.
      {"not an address", "255.255.255.0", "255.255.255.1", 254},
      // Non-contiguous mask: the count comes from its complement all the same.
      {"192.168.1.37", "255.255.0.255", "192.168.0.38", 65279},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.address) + "/" + c.mask);
    ProbeRange range = ComputeProbeRange(ParseInetAddr(c.address), ParseInetAddr(c.mask));
    EXPECT_EQ(platform::DottedQuadText(range.first), c.first);
    EXPECT_EQ(range.count, c.count);
  }
}

TEST(ProbeRange, ZeroMaskWrapsToAll) {
  // Never swept (the command refuses a zero mask), but the arithmetic must not trap.
  ProbeRange range = ComputeProbeRange(ParseInetAddr("1.2.3.4"), 0);
  EXPECT_EQ(range.first, 1u);
  EXPECT_EQ(range.count, -2);
}

// The command line's CIDR inside an adapter's subnet: every address of the
// block, its edges too, but the subnet's own network and broadcast.
TEST(ProbeRange, BlockOfASubnet) {
  static const struct {
    const char* block;   // address/mask of the CIDR
    const char* blockMask;
    const char* subnetMask;  // the adapter's
    const char* first;
    int32_t count;
  } cases[] = {
      {"198.18.0.16", "255.255.255.240", "255.255.255.0", "198.18.0.16", 16},    // a /28 in the middle: both edges
      {"198.18.0.0", "255.255.255.128", "255.255.255.0", "198.18.0.1", 127},     // the subnet's network left out
      {"198.18.0.128", "255.255.255.128", "255.255.255.0", "198.18.0.128", 127}, // ... and its broadcast
      {"198.18.0.4", "255.255.255.252", "255.255.255.0", "198.18.0.4", 4},
      {"198.18.0.5", "255.255.255.255", "255.255.255.0", "198.18.0.5", 1},       // /32: one address
      {"198.18.0.0", "255.255.255.255", "255.255.255.0", "", 0},                 // ... the network itself: none
      {"198.18.0.255", "255.255.255.255", "255.255.255.0", "", 0},               // ... its broadcast: none
      {"198.18.0.4", "255.255.255.254", "255.255.255.0", "198.18.0.4", 2},       // /31 inside: two
      {"198.18.0.0", "255.255.255.0", "255.255.255.0", "198.18.0.1", 254},       // the whole subnet, as the window
      {"198.18.0.0", "255.255.0.0", "255.255.0.0", "198.18.0.1", 65534},
      {"198.18.0.6", "255.255.255.254", "255.255.255.254", "198.18.0.6", 2},     // a /31 subnet: both hosts (RFC 3021)
      {"198.18.0.6", "255.255.255.255", "255.255.255.255", "198.18.0.6", 1},     // a /32 subnet: its address
      {"198.18.0.4", "255.255.255.252", "255.255.255.252", "198.18.0.5", 2},     // a /30 subnet: two hosts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.block) + "/" + c.blockMask + " in " + c.subnetMask);
    const ProbeRange range = ComputeBlockRange(ParseInetAddr(c.block), ParseInetAddr(c.blockMask), ParseInetAddr(c.subnetMask));
    EXPECT_EQ(range.count, c.count);
    if (c.count > 0) {
      EXPECT_EQ(platform::DottedQuadText(range.first), c.first);
    }
  }
}

TEST(ParseInetAddr, ClassicForms) {
  static const struct {
    const char* text;
    uint32_t hostOrder;
  } cases[] = {
      {"192.168.1.37", 0xC0A80125},
      {"0.0.0.0", 0},
      {"255.255.255.255", 0xFFFFFFFF},
      {"10.1", 0x0A000001},
      {"10.1.258", 0x0A010102},
      {"3232235777", 0xC0A80101},
      {"0x7f.1", 0x7F000001},
      {"010.0.0.1", 0x08000001},
      {"1.2.3.4 trailing", 0x01020304},
      // Invalid texts give 0xFFFFFFFF.
      {"", 0xFFFFFFFF},
      {"256.1.1.1", 0xFFFFFFFF},
      {"1.2.3.4.5", 0xFFFFFFFF},
      {"1.2.3.", 0xFFFFFFFF},
      {"08.1.1.1", 0xFFFFFFFF},
      {"1.2.3.4x", 0xFFFFFFFF},
      {" 1.2.3.4", 0xFFFFFFFF},
      {"4294967296", 0xFFFFFFFF},
      {"1.16777216", 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(Host(c.text), c.hostOrder);
  }
}

TEST(DottedQuadText, DottedDecimal) {
  EXPECT_EQ(platform::DottedQuadText(0xC0A80125), "192.168.1.37");
  EXPECT_EQ(platform::DottedQuadText(0), "0.0.0.0");
  EXPECT_EQ(platform::DottedQuadText(0xFFFFFFFF), "255.255.255.255");
}

}  // namespace
