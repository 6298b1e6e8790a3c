// The redrawn progress line (see progress_line.h).

#include "cli/progress_line.h"

#include <algorithm>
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
  std::string blank(m_width + 2, ' ');
  blank.front() = blank.back() = '\r';
  m_out.Raw(blank);
}

void ProgressLine::Draw() {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
  // Appended, not "\r" + text: GCC 12 warns falsely on that concatenation.
  std::string line = "\r";
  line += m_text(seconds);
  // Padded to the widest line yet, so a shorter one hides a longer one.
  m_width = std::max(m_width, line.size() - 1);
  line.resize(m_width + 1, ' ');
  m_out.Raw(line);
}

}  // namespace cli
