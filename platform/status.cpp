// Status texts: the system's reason for an errno-style code, thread-safe.

#include "platform/status.h"

#include <string.h>

namespace platform {

namespace {

// strerror_r comes in two kinds: glibc's returns the text, POSIX's fills the
// buffer and returns 0; overloads take whichever this system has.
[[maybe_unused]] std::string TextOf(const char* text, const char*) { return text; }
[[maybe_unused]] std::string TextOf(int result, const char* buffer) {
  return result == 0 ? std::string(buffer) : std::string("unknown error");
}

// std::strerror may share one buffer between threads, and failures are made on
// the sweep's worker thread as well as the UI thread.
std::string ErrorText(int code) {
  char buffer[256] = "";
#ifdef _WIN32
  strerror_s(buffer, sizeof buffer, code);
  return buffer;
#else
  return TextOf(strerror_r(code, buffer, sizeof buffer), buffer);
#endif
}

}  // namespace

Status Status::FromErrno(std::string call, int code) {
  Status s = Failure(std::move(call), ErrorText(code));
  s.m_code = code;
  return s;
}

Status Status::Failure(std::string call, std::string reason) {
  Status s;
  s.m_failed = true;
  s.m_call = std::move(call);
  s.m_reason = std::move(reason);
  return s;
}

Status Status::Failure(std::string call, std::string reason, int code) {
  Status s = Failure(std::move(call), std::move(reason));
  s.m_code = code;
  return s;
}

std::string Status::ToString() const {
  if (ok()) return "ok";
  return m_call + ": " + m_reason;
}

}  // namespace platform
