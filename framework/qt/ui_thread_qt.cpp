// The UI-thread hand-off over Qt's event queue: a worker's call is queued to
// the application object and the worker waits for it, or gives up when it
// is asked to stop before the call has started.

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "framework/ui_thread.h"

namespace {

struct UiCall {
  enum State { kPending, kRunning, kDone, kCancelled };
  std::mutex mutex;
  std::condition_variable_any cv;
  State state = kPending;
  std::function<void()> fn;
};

}  // namespace

bool RunOnUiThread(const std::function<void()>& fn, std::stop_token stop) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || stop.stop_requested()) return false;
  if (QThread::currentThread() == app->thread()) {
    fn();
    return true;
  }
  auto call = std::make_shared<UiCall>();
  call->fn = fn;
  QMetaObject::invokeMethod(
      app,
      [call] {
        {
          std::lock_guard lock(call->mutex);
          if (call->state == UiCall::kCancelled) return;
          call->state = UiCall::kRunning;
        }
        call->fn();
        {
          std::lock_guard lock(call->mutex);
          call->state = UiCall::kDone;
        }
        call->cv.notify_all();
      },
      Qt::QueuedConnection);

  std::unique_lock lock(call->mutex);
  call->cv.wait(lock, stop, [&] { return call->state == UiCall::kDone; });
  if (call->state == UiCall::kDone) return true;
  if (call->state == UiCall::kPending) {
    // Never started: the UI thread will skip it, so a closing window is safe.
    call->state = UiCall::kCancelled;
    return false;
  }
  // Already running on the UI thread, which finishes it without waiting on us.
  call->cv.wait(lock, [&] { return call->state == UiCall::kDone; });
  return true;
}
