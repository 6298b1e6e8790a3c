// The kept answers about a link's carrier (see link_carrier.h).

#include "platform/link_carrier.h"

#include <utility>

namespace platform {

CarrierWatch::CarrierWatch(ReadCarrier read) : m_read(std::move(read)) {}

bool CarrierWatch::Carries(int link, int64_t now) {
  for (Known& known : m_known) {
    if (known.link != link) continue;
    if (now - known.readAt >= kCarrierRecheckNs) known = {link, m_read(link), now};
    return known.carries;
  }
  m_known.push_back({link, m_read(link), now});
  return m_known.back().carries;
}

}  // namespace platform
