// One sweep of a subnet with explicit inputs (see subnet_sweep.h).

#include "discovery/subnet_sweep.h"

#include <utility>

namespace discovery {

ProbeRange RangeOf(const SweepRequest& request) {
  return request.subnetMask == 0 ? ComputeProbeRange(request.address, request.mask)
                                 : ComputeBlockRange(request.address, request.mask, request.subnetMask);
}

SweepEnd SweepSubnet(const SweepRequest& request, SweepListener& answers, std::stop_token stop) {
  const ProbeRange range = RangeOf(request);
  if (range.count <= 0) return SweepEnd::kComplete;
  std::unique_ptr<platform::ArpIo> io = request.makeIo ? request.makeIo() : platform::CreateArpIo();
  return RunSweep(*io, range.first, static_cast<uint32_t>(range.count), answers, std::move(stop));
}

}  // namespace discovery
