#pragma once
// The command line's console as two strings, for running it in-process.

#include <string>
#include <string_view>

#include "cli/cli.h"

namespace testing_support {

class StringConsole final : public cli::Console {
 public:
  platform::WriteResult Write(platform::Stream stream, std::string_view utf8) override {
    (stream == platform::Stream::kOut ? out : err).append(utf8);
    return platform::WriteResult::kWritten;
  }
  bool IsTerminal(platform::Stream) const override { return false; }
  bool ReaderGone(platform::Stream) const override { return false; }

  std::string FirstErrLine() const { return err.substr(0, err.find('\n')); }

  std::string out, err;
};

}  // namespace testing_support
