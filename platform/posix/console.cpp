// The standard streams on POSIX systems (platform/console.h).

#include "platform/console.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

int Fd(Stream stream) { return stream == Stream::kOut ? STDOUT_FILENO : STDERR_FILENO; }

}  // namespace

void PrepareConsole() {
  // A closed pipe is then EPIPE on the write, which the caller handles.
  signal(SIGPIPE, SIG_IGN);
}

WriteResult WriteStream(Stream stream, std::string_view utf8) {
  while (!utf8.empty()) {
    const ssize_t n = write(Fd(stream), utf8.data(), utf8.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EPIPE ? WriteResult::kClosed : WriteResult::kFailed;
    }
    utf8.remove_prefix(static_cast<size_t>(n));
  }
  return WriteResult::kWritten;
}

bool StreamReaderGone(Stream stream) {
  // The write end of a pipe without a reader polls as an error at once.
  pollfd entry{Fd(stream), POLLOUT, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & POLLERR) != 0;
}

bool IsTerminal(Stream stream) { return isatty(Fd(stream)) == 1; }

}  // namespace platform
