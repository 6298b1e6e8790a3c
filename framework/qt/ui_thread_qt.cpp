// The UI-thread hand-off over Qt's event queue: a worker's call is queued to
// the application object and the worker waits for it, or gives up when it
// is asked to stop before the call has started.

#include <QCoreApplication>
#include <QThread>
#include <memory>

#include "framework/ui_call.h"
#include "framework/ui_thread.h"

bool RunOnUiThread(const std::function<void()>& fn, std::stop_token stop) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || stop.stop_requested()) return false;
  if (QThread::currentThread() == app->thread()) {
    fn();
    return true;
  }
  auto call = std::make_shared<UiCall>(fn);
  QMetaObject::invokeMethod(app, [call] { call->Run(); }, Qt::QueuedConnection);
  return call->Wait(stop);
}
