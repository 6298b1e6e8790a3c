// The redrawn progress line (see progress_line.h).

#include "cli/progress_line.h"

#include <utility>

#include "cli/usage.h"

namespace cli {

ProgressLine::ProgressLine(Output& out, std::function<std::string(double seconds)> text)
    : m_out(out), m_text(std::move(text)) {}

void ProgressLine::Start() {
  m_started = std::chrono::steady_clock::now();
  m_thread = std::jthread([this](std::stop_token stop) {
    while (SleepUnlessStopped(stop, 250)) Draw();
  });
}

void ProgressLine::Stop() {
  if (!m_thread.joinable()) return;
  m_thread.request_stop();
  m_thread.join();
  m_out.EndProgress();
}

void ProgressLine::Draw() {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
  m_out.Progress(m_text(seconds));
}

}  // namespace cli
