#pragma once
// Whether a link a sweep asks on can carry frames now. A send into a link
// without carrier (its cable out, the far side's port down) does not fail:
// the system drops the frame and the sweep would take the silence for an
// answer. So each engine asks here before a send and reports such a link as
// down, as it does a send the system refuses. The question to the system is
// each platform's (local_links.cpp); asking it for every request would cost
// more than the request, so a link's answer is kept for a short while here.
// No texts.

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// A link's state is asked again after this at the earliest.
constexpr int64_t kCarrierRecheckNs = 50'000'000;

class CarrierWatch {
 public:
  // Whether link `link` can carry frames now; true when the system cannot tell.
  using ReadCarrier = std::function<bool(int link)>;

  explicit CarrierWatch(ReadCarrier read);

  // Whether `link` carries frames, as the system said at most
  // kCarrierRecheckNs before `now` (monotonic nanoseconds).
  bool Carries(int link, int64_t now);

 private:
  struct Known {
    int link = 0;
    bool carries = true;
    int64_t readAt = 0;
  };

  ReadCarrier m_read;
  std::vector<Known> m_known;  // one per link asked on: a handful
};

}  // namespace platform
