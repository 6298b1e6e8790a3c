#pragma once
// The user's interrupt (Ctrl+C) and a request to terminate, as a stop
// request a long task sees on its next pass. No texts.

#include <stop_token>

namespace platform {

// From now on the first interrupt requests a stop on `source`; a second one
// ends the process at once with status 130. Call once, before any other
// thread starts (on Linux the signals are then blocked in every thread and
// taken by a thread of this module).
void StopOnInterrupt(std::stop_source source);

}  // namespace platform
