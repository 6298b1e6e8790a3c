#pragma once
// One call a worker hands to the UI thread, in plain C++: the UI thread runs
// it unless the worker gave up first, and the worker waits for it, or gives
// up when asked to stop before it has started. Each backend only carries the
// call over to its UI thread.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <utility>

class UiCall {
 public:
  explicit UiCall(std::function<void()> fn) : m_fn(std::move(fn)) {}

  // UI thread: runs the call unless it was given up.
  void Run();
  // Worker: waits until the call has run (true), or gives up once `stop` is
  // requested before it started (false; it will then never run).
  bool Wait(std::stop_token stop);

 private:
  enum State { kPending, kRunning, kDone, kCancelled };
  std::mutex m_mutex;
  std::condition_variable_any m_cv;
  State m_state = kPending;
  std::function<void()> m_fn;
};
