#pragma once
// The window's worker thread (at most one at a time), in plain C++: the
// destructor stops and joins it, so a worker never outlives the window that
// owns it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

class WorkerThread {
 public:
  WorkerThread() = default;
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // False when a worker is still running or no thread could be made; then
  // `error`, when given, says why.
  bool Start(std::function<void(std::stop_token)> fn, std::string* error = nullptr);
  bool Running() const { return m_running.load(); }
  void RequestStop();
  // Requests stop and waits up to timeout; true when the worker has ended.
  bool StopAndWait(std::chrono::milliseconds timeout);

 private:
  std::jthread m_thread;
  std::atomic<bool> m_running{false};
  std::mutex m_mutex;
  std::condition_variable m_ended;
};

bool AfxBeginThread(WorkerThread& thread, std::function<void(std::stop_token)> fn,
                    std::string* error = nullptr);
