#include "platform/status.h"

#include <cstring>

namespace platform {

Status Status::FromErrno(std::string call, int code) {
  Status s = Failure(std::move(call), std::strerror(code));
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

std::string Status::ToString() const {
  if (ok()) return "ok";
  return m_call + ": " + m_reason;
}

}  // namespace platform
