// StartDetachedThread over CreateThread: the size is a reservation of
// address space (STACK_SIZE_PARAM_IS_A_RESERVATION), committed only as the
// thread grows into it, and the handle is closed at once.

#include "platform/detached_thread.h"

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace platform {
namespace {

DWORD WINAPI Run(LPVOID argument) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
  (*work)();
  return 0;
}

}  // namespace

bool StartDetachedThread(std::function<void()> work, size_t stackBytes) {
  auto owned = std::make_unique<std::function<void()>>(std::move(work));
  HANDLE thread = CreateThread(nullptr, stackBytes, Run, owned.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return false;
  // The thread owns its work once it runs.
  owned.release();
  CloseHandle(thread);
  return true;
}

}  // namespace platform
