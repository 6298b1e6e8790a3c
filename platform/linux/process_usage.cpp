#include "platform/process_usage.h"

#include <sys/resource.h>

namespace platform {

ProcessUsage ReadProcessUsage() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  ProcessUsage result;
  result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.peakResidentKb = usage.ru_maxrss;  // kilobytes on Linux
  return result;
}

}  // namespace platform
