// StartDetachedThread over POSIX threads: the stack size goes in the
// thread's attributes, never below the system's minimum.

#include "platform/detached_thread.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace platform {
namespace {

void* Run(void* argument) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
  (*work)();
  return nullptr;
}

}  // namespace

bool StartDetachedThread(std::function<void()> work, size_t stackBytes) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  const long least = sysconf(_SC_THREAD_STACK_MIN);
  const size_t stack = std::max(stackBytes, least > 0 ? static_cast<size_t>(least) : size_t{PTHREAD_STACK_MIN});
  auto owned = std::make_unique<std::function<void()>>(std::move(work));
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, stack) == 0 &&
                       pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                       pthread_create(&thread, &attributes, Run, owned.get()) == 0;
  pthread_attr_destroy(&attributes);
  // The thread owns its work once it runs.
  if (started) owned.release();
  return started;
}

}  // namespace platform
