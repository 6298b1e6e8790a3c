// Interrupts as stop requests on POSIX systems (platform/interrupt.h):
// SIGINT, SIGTERM and SIGHUP are blocked in every thread and taken by one
// thread with sigwait, so the stop is requested outside a signal handler.

#include "platform/interrupt.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace platform {

void StopOnInterrupt(std::stop_source source) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  // Threads started later inherit the mask.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals, source = std::move(source)]() mutable {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) return;
    source.request_stop();
    if (sigwait(&signals, &signal) == 0) _exit(130);
  }).detach();
}

}  // namespace platform
