// The worker thread: started once at a time, stopped through its stop token,
// and joined before it can outlive its owner.

#include "framework/worker_thread.h"

#include <system_error>
#include <utility>

WorkerThread::~WorkerThread() {
  RequestStop();
  if (m_thread.joinable()) m_thread.join();
}

bool WorkerThread::Start(std::function<void(std::stop_token)> fn, std::string* error) {
  if (m_running.load()) {
    if (error != nullptr) *error = "a worker is still running";
    return false;
  }
  if (m_thread.joinable()) m_thread.join();  // ended already; release it
  m_running.store(true);
  try {
    m_thread = std::jthread([this, fn = std::move(fn)](std::stop_token stop) {
      fn(stop);
      std::lock_guard lock(m_mutex);
      m_running.store(false);
      m_ended.notify_all();
    });
  } catch (const std::system_error& failure) {  // no thread to be had: out of memory or threads
    m_running.store(false);
    if (error != nullptr) *error = failure.what();
    return false;
  }
  return true;
}

void WorkerThread::RequestStop() {
  if (m_thread.joinable()) m_thread.request_stop();
}

bool WorkerThread::StopAndWait(std::chrono::milliseconds timeout) {
  RequestStop();
  {
    std::unique_lock lock(m_mutex);
    if (!m_ended.wait_for(lock, timeout, [this] { return !m_running.load(); })) return false;
  }
  if (m_thread.joinable()) m_thread.join();
  return true;
}

bool AfxBeginThread(WorkerThread& thread, std::function<void(std::stop_token)> fn, std::string* error) {
  return thread.Start(std::move(fn), error);
}
