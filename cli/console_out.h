#pragma once
// Where the command line writes: stdout for results, stderr for messages,
// through the system's streams (platform/console.h) or, in tests, strings.
// Results are buffered and flushed a line or a chunk at a time; a closed
// pipe on stdout is remembered, so the command ends quietly. A progress
// line drawn on stderr is wiped before anything else reaches the terminal,
// so no row or message starts after its text.

#include <cstddef>
#include <mutex>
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

  // One message line on stderr, "tolvane-cli: " first, under the output
  // rule (text/display_text.h).
  void Message(std::string_view utf8);
  // Text on stderr as it is (usage).
  void Raw(std::string_view utf8);
  bool ErrIsTerminal() const { return m_console.IsTerminal(platform::Stream::kErr); }

  // Draws `utf8` (one line, no line end) as the progress line on stderr,
  // over the one before, under the output rule; any thread may call it.
  void Progress(std::string_view utf8);
  // Wipes the progress line, if one is shown.
  void EndProgress();

 private:
  void WipeProgress();  // REQUIRES: m_screen held

  Console& m_console;
  std::string m_pending;
  platform::WriteResult m_result = platform::WriteResult::kWritten;
  // The progress line's thread and the writers of rows and messages share the terminal.
  std::mutex m_screen;
  std::size_t m_progressWidth = 0;  // the widest progress line yet, in bytes
  bool m_progressShown = false;
};

}  // namespace cli
