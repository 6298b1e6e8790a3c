// The kernel engine's share of the neighbour table (see neighbour_room.h).

#include "platform/linux/neighbour_room.h"

#include <algorithm>

namespace platform::linux_arp {

// Multiplied in 64 bits so that no limit overflows: 1024 gives 768. Until the first Recount,
// everything held counts as others'.
NeighbourRoom::NeighbourRoom(uint32_t hardLimit, uint32_t held)
    : m_limit(static_cast<uint32_t>(uint64_t{hardLimit} * 3 / 4)), m_others(held) {}

void NeighbourRoom::Recount(uint32_t held) {
  const auto own = static_cast<uint32_t>(m_own.size());
  // Our set can name more entries than the table holds; the difference must not wrap.
  m_others = held > own ? held - own : 0;
}

uint32_t NeighbourRoom::Room() const {
  const uint32_t taken = m_others + kSlack;
  // With m_limit 768, 700 others leave 60 and 765 leave 0, which kFloor raises to 16.
  return std::max(kFloor, m_limit > taken ? m_limit - taken : 0);
}

bool NeighbourRoom::MayAdd() const { return m_own.size() < Room(); }

}  // namespace platform::linux_arp
