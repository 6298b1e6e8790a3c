#pragma once
// The standard output and error streams of a command-line program. Texts
// in are UTF-8, written whole: on Linux as they are; on Windows as wide
// text to a console, which shows every character whatever its code page,
// and as UTF-8 bytes when redirected to a file or a pipe.

#include <string_view>

namespace platform {

enum class Stream { kOut, kErr };

enum class WriteResult {
  kWritten,
  kClosed,  // the reader went away (a closed pipe): nothing more will be read
  kFailed,  // the system refused the write
};

// Call once at start: a write to a closed pipe then fails with kClosed
// instead of ending the process.
void PrepareConsole();

WriteResult WriteStream(Stream stream, std::string_view utf8);

// Whether the reader of the stream has gone (a pipe closed at its other
// end), seen without writing; false where the system cannot tell.
bool StreamReaderGone(Stream stream);

// Whether the stream is a terminal (a console), where progress lines make sense.
bool IsTerminal(Stream stream);

}  // namespace platform
