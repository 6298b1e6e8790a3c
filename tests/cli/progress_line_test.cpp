// The progress line and the rows that share a terminal with it: what the
// terminal shows, line by line, when rows and messages arrive while the
// line is drawn. A small screen stands in for the terminal: "\r" goes back
// to the line's start, other characters overwrite, "\n" ends the line.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/console_out.h"

namespace {

class Screen final : public cli::Console {
 public:
  explicit Screen(bool outIsTerminal) : m_outIsTerminal(outIsTerminal) {}

  platform::WriteResult Write(platform::Stream stream, std::string_view utf8) override {
    if (stream == platform::Stream::kOut && !m_outIsTerminal) {
      redirected.append(utf8);
      return platform::WriteResult::kWritten;
    }
    for (char c : utf8) {
      if (c == '\r') {
        m_column = 0;
      } else if (c == '\n') {
        lines.push_back(Trimmed(m_line));
        m_line.clear();
        m_column = 0;
      } else {
        if (m_column < m_line.size()) m_line[m_column] = c;
        else m_line += c;
        ++m_column;
      }
    }
    return platform::WriteResult::kWritten;
  }
  bool IsTerminal(platform::Stream stream) const override {
    return stream == platform::Stream::kErr || m_outIsTerminal;
  }
  bool ReaderGone(platform::Stream) const override { return false; }

  // What the line being written shows now.
  std::string Current() const { return Trimmed(m_line); }

  std::vector<std::string> lines;  // the lines ended so far, as shown
  std::string redirected;          // stdout, where it is no terminal

 private:
  static std::string Trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

  const bool m_outIsTerminal;
  std::string m_line;
  size_t m_column = 0;
};

TEST(ProgressLineTest, RowsAndMessagesNeverFollowTheLinesText) {
  Screen screen(true);
  cli::Output out(screen);
  out.Progress("probing 198.18.0.0/24: 0 hosts, 0.3 s");
  out.Line("198.18.0.128\t02-00-C6-12-00-80");
  out.Flush();
  out.Progress("probing 198.18.0.0/24: 1 hosts, 0.5 s");
  out.Message("(no vendor data)");
  out.Progress("probing 198.18.0.0/24: 1 hosts, 0.8 s");
  out.Line("198.18.0.129\t02-00-C6-12-00-81");
  out.Flush();
  out.EndProgress();
  const std::vector<std::string> expected = {"198.18.0.128\t02-00-C6-12-00-80", "tolvane-cli: (no vendor data)",
                                             "198.18.0.129\t02-00-C6-12-00-81"};
  EXPECT_EQ(screen.lines, expected);
  EXPECT_EQ(screen.Current(), "") << "the line is wiped at the end";
}

TEST(ProgressLineTest, AShorterLineHidesALongerOne) {
  Screen screen(true);
  cli::Output out(screen);
  out.Progress("waiting for 198.18.0.10, 198.18.0.11 … 1 s");
  out.Progress("waiting for 198.18.0.11 … 2 s");
  EXPECT_EQ(screen.Current(), "waiting for 198.18.0.11 … 2 s");
}

// Rows to a file leave the line alone: wiping it for them would only make it flicker.
TEST(ProgressLineTest, RowsToAFileLeaveTheLine) {
  Screen screen(false);
  cli::Output out(screen);
  out.Progress("probing 198.18.0.0/24: 0 hosts, 0.3 s");
  out.Line("198.18.0.128\t02-00-C6-12-00-80");
  out.Flush();
  EXPECT_EQ(screen.Current(), "probing 198.18.0.0/24: 0 hosts, 0.3 s");
  EXPECT_EQ(screen.redirected, "198.18.0.128\t02-00-C6-12-00-80\n");
}

}  // namespace
