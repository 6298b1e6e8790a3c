#pragma once
// A progress line on stderr, redrawn in place four times a second while a
// terminal shows it ("probing 198.18.0.0/24: 12 hosts, 1.4 s"), and wiped
// when the work ends (Output::Progress draws it). Commands start it only
// when stderr is a terminal.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "cli/console_out.h"

namespace cli {

class ProgressLine {
 public:
  // `text` gives the line for the seconds since Start; it runs on the
  // line's own thread, so what it reads must be safe to read from there.
  ProgressLine(Output& out, std::function<std::string(double seconds)> text);
  ~ProgressLine() { Stop(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Start();
  // Wipes the line; nothing when it never started.
  void Stop();

 private:
  void Draw();

  Output& m_out;
  const std::function<std::string(double)> m_text;
  std::chrono::steady_clock::time_point m_started;
  std::jthread m_thread;
};

}  // namespace cli
