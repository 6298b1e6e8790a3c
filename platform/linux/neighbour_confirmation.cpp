/*
 * Dates an entry's confirmation as now minus its age and compares that with askedAt: now 1000, age
 * 300 and askedAt 700 still counts.
 */
#include "platform/linux/neighbour_confirmation.h"

namespace platform::linux_arp {

bool ConfirmedSince(const linux_net::Neighbour& entry, int64_t askedAt, int64_t now) {
  return entry.state == linux_net::NeighbourState::kValid && !entry.permanent && entry.confirmedAgoNs >= 0 &&
         now - entry.confirmedAgoNs >= askedAt;
}

}  // namespace platform::linux_arp
