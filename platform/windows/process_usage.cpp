#include "platform/process_usage.h"

#include <windows.h>
#include <psapi.h>

namespace platform {
namespace {

double Seconds(const FILETIME& time) {
  ULARGE_INTEGER ticks;
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  return static_cast<double>(ticks.QuadPart) / 1e7;  // 100 ns ticks
}

}  // namespace

ProcessUsage ReadProcessUsage() {
  ProcessUsage result;
  FILETIME created, exited, kernel, user;
  if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
    result.cpuSeconds = Seconds(kernel) + Seconds(user);
  }
  PROCESS_MEMORY_COUNTERS memory{};
  // The K32 name is in KERNEL32 itself (Windows 7 on), so no PSAPI.DLL import.
  if (K32GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
    result.peakResidentKb = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  return result;
}

}  // namespace platform
