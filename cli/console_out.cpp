// Buffered results and messages of the command line (see console_out.h).

#include "cli/console_out.h"

#include <algorithm>

#include "text/display_text.h"

namespace cli {
namespace {

class SystemStreams final : public Console {
 public:
  platform::WriteResult Write(platform::Stream stream, std::string_view utf8) override {
    return platform::WriteStream(stream, utf8);
  }
  bool IsTerminal(platform::Stream stream) const override { return platform::IsTerminal(stream); }
  bool ReaderGone(platform::Stream stream) const override { return platform::StreamReaderGone(stream); }
};

// Large enough that listing a full /16 host file takes a few dozen writes.
constexpr size_t kChunk = 64 * 1024;

}  // namespace

Console& SystemConsole() {
  static SystemStreams streams;
  return streams;
}

void Output::Line(std::string_view utf8) {
  if (m_result != platform::WriteResult::kWritten) return;
  m_pending.append(utf8);
  m_pending += '\n';
  if (m_pending.size() >= kChunk) Flush();
}

bool Output::Flush() {
  if (m_result == platform::WriteResult::kWritten && !m_pending.empty()) {
    const std::lock_guard lock(m_screen);
    // Only where the rows share the terminal with it; the next draw brings it back.
    if (m_progressShown && m_console.IsTerminal(platform::Stream::kOut)) WipeProgress();
    m_result = m_console.Write(platform::Stream::kOut, m_pending);
  }
  m_pending.clear();
  return m_result == platform::WriteResult::kWritten;
}

void Output::Message(std::string_view utf8) {
  // Messages echo names from outside (adapters, files, what was typed).
  std::string line = "tolvane-cli: " + DisplayText(utf8);
  line += '\n';
  Raw(line);
}

void Output::Raw(std::string_view utf8) {
  const std::lock_guard lock(m_screen);
  WipeProgress();
  m_console.Write(platform::Stream::kErr, utf8);
}

void Output::Progress(std::string_view utf8) {
  // The line names the adapter and the targets as given.
  const std::string shown = DisplayText(utf8);
  const std::lock_guard lock(m_screen);
  // Padded to the widest line yet, so a shorter one hides a longer one.
  m_progressWidth = std::max(m_progressWidth, shown.size());
  std::string line = "\r" + shown;
  line.resize(m_progressWidth + 1, ' ');
  m_console.Write(platform::Stream::kErr, line);
  m_progressShown = true;
}

void Output::EndProgress() {
  const std::lock_guard lock(m_screen);
  WipeProgress();
}

void Output::WipeProgress() {
  if (!m_progressShown) return;
  std::string blank(m_progressWidth + 2, ' ');
  blank.front() = blank.back() = '\r';
  m_console.Write(platform::Stream::kErr, blank);
  m_progressShown = false;
}

}  // namespace cli
