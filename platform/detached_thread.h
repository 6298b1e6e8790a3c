#pragma once
// Starting a thread that nobody joins, on a stack of a chosen size. The
// standard library cannot set a thread's stack size, and a pool of hundreds
// of threads that each block in one system call needs no more than a small
// one.

#include <cstddef>
#include <functional>

namespace platform {

// Runs `work` on a new detached thread whose stack reserves `stackBytes`
// (rounded up to what the system allows). False when no thread could be
// started; `work` then never runs.
bool StartDetachedThread(std::function<void()> work, size_t stackBytes);

}  // namespace platform
