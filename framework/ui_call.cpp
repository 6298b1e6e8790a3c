// A worker's call to the UI thread (see ui_call.h).

#include "framework/ui_call.h"

void UiCall::Run() {
  {
    std::lock_guard lock(m_mutex);
    if (m_state == kCancelled) return;
    m_state = kRunning;
  }
  m_fn();
  {
    std::lock_guard lock(m_mutex);
    m_state = kDone;
  }
  m_cv.notify_all();
}

bool UiCall::Wait(std::stop_token stop) {
  std::unique_lock lock(m_mutex);
  m_cv.wait(lock, stop, [&] { return m_state == kDone; });
  if (m_state == kDone) return true;
  if (m_state == kPending) {
    // Never started: the UI thread will skip it, so a closing window is safe.
    m_state = kCancelled;
    return false;
  }
  // Already running on the UI thread, which finishes it without waiting on us.
  m_cv.wait(lock, [&] { return m_state == kDone; });
  return true;
}
