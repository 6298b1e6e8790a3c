// Interrupts as stop requests on Windows (platform/interrupt.h): the
// console's control handler runs on a thread of its own, where a stop
// request is safe to make.

#include "platform/interrupt.h"

#include <atomic>
#include <cstdlib>
#include <utility>

#include "platform/windows/win_support.h"

namespace platform {
namespace {

std::stop_source g_source;
std::atomic<bool> g_interrupted{false};

BOOL WINAPI OnConsoleControl(DWORD /*event*/) {
  if (g_interrupted.exchange(true)) ExitProcess(130);
  g_source.request_stop();
  return TRUE;
}

}  // namespace

void StopOnInterrupt(std::stop_source source) {
  g_source = std::move(source);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

}  // namespace platform
