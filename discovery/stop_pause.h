#pragma once
// A pause that a stop request cuts short, for the window's pause after
// each row and the command line's waits.

#include <chrono>
#include <stop_token>

namespace discovery {

// Waits `length`; false when `stop` was requested first (seen within 10 ms).
bool PauseUnlessStopped(std::stop_token stop, std::chrono::milliseconds length);

}  // namespace discovery
