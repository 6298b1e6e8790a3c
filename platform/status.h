#pragma once
// Result of an OS call: success, or the failed call and the system's reason.
// The platform layer returns these instead of throwing, so callers decide
// what the user is told.
//
// Texts: call() is the call's ASCII name, followed where it concerns a file
// by the file's name in UTF-8; it is for logs and tests. reason() is the
// system's text in the locale's encoding (Linux: the C library's for the
// locale; Windows: the ANSI code page), or ASCII of our own; the window
// converts it to code page 936 (LocalToCp936). ToString() joins the two.

#include <string>
#include <utility>

namespace platform {

class Status {
 public:
  Status() = default;  // success

  // A failure of `call` with errno-style `code`; the message is the system's text for it.
  static Status FromErrno(std::string call, int code);
  static Status Failure(std::string call, std::string reason);
  // A failure with the system's own code and text for it (Windows error
  // codes, whose text the caller fetched).
  static Status Failure(std::string call, std::string reason, int code);

  bool ok() const { return m_failed == false; }
  const std::string& call() const { return m_call; }
  const std::string& reason() const { return m_reason; }
  int code() const { return m_code; }
  // "call: reason", for logs and tests.
  std::string ToString() const;

 private:
  bool m_failed = false;
  int m_code = 0;
  std::string m_call;
  std::string m_reason;
};

// Whether the system refused for want of permission (EACCES or EPERM; on
// Windows, access denied), as opposed to any other failure.
bool IsAccessDenied(const Status& status);

}  // namespace platform
