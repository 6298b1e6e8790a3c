#pragma once
// What this process has used so far, for the sweep benchmark: CPU time
// (user + system) and the peak of its resident memory. No texts.

namespace platform {

struct ProcessUsage {
  double cpuSeconds = 0;
  long peakResidentKb = 0;
};

ProcessUsage ReadProcessUsage();

}  // namespace platform
