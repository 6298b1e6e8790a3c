#pragma once
// Where the command line writes: stdout for results, stderr for messages,
// through the system's streams (platform/console.h) or, in tests, strings.
// Results are buffered and flushed a line or a chunk at a time; a closed
// pipe on stdout is remembered, so the command ends quietly.

#include <string>
#include <string_view>

#include "platform/console.h"

namespace cli {

class Console {
 public:
  virtual ~Console() = default;
  virtual platform::WriteResult Write(platform::Stream stream, std::string_view utf8) = 0;
  virtual bool IsTerminal(platform::Stream stream) const = 0;
  // The reader of `stream` has gone, seen without writing.
  virtual bool ReaderGone(platform::Stream stream) const = 0;
};

// The process's own streams.
Console& SystemConsole();

class Output {
 public:
  explicit Output(Console& console) : m_console(console) {}
  ~Output() { Flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // One result line (without its line end), kept until Flush or until
  // enough has gathered.
  void Line(std::string_view utf8);
  // Writes what was kept; false when stdout is closed or failed.
  bool Flush();
  // The reader went away (a closed pipe): nothing more is worth writing.
  bool Closed() const { return m_result == platform::WriteResult::kClosed; }
  bool Failed() const { return m_result == platform::WriteResult::kFailed; }
  // The reader of stdout has gone, seen without writing (any thread may ask).
  bool ReaderGone() const { return m_console.ReaderGone(platform::Stream::kOut); }

  // One message line on stderr, "tolvane-cli: " first.
  void Message(std::string_view utf8);
  // Text on stderr as it is (usage, progress).
  void Raw(std::string_view utf8);
  bool ErrIsTerminal() const { return m_console.IsTerminal(platform::Stream::kErr); }

 private:
  Console& m_console;
  std::string m_pending;
  platform::WriteResult m_result = platform::WriteResult::kWritten;
};

}  // namespace cli
