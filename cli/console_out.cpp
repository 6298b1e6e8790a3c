// Buffered results and messages of the command line (see console_out.h).

#include "cli/console_out.h"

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
  if (m_result == platform::WriteResult::kWritten && !m_pending.empty())
    m_result = m_console.Write(platform::Stream::kOut, m_pending);
  m_pending.clear();
  return m_result == platform::WriteResult::kWritten;
}

void Output::Message(std::string_view utf8) {
  std::string line = "tolvane-cli: ";
  line.append(utf8);
  line += '\n';
  Raw(line);
}

void Output::Raw(std::string_view utf8) { m_console.Write(platform::Stream::kErr, utf8); }

}  // namespace cli
