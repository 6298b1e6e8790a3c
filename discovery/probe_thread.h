#pragma once
// The sweep thread's loop: every address of the range in ascending order,
// each answer put at the top of the host list followed by a 50 ms pause, and
// the completion message once the busy flag is back to 1. Where the rows and
// the message go is up to the sink: the window's host list, or a recorder.

#include <stop_token>
#include <string>

class HostRowSink {
 public:
  virtual ~HostRowSink() = default;
  // Puts a row at the top of the host list (address text, MAC text).
  virtual void AddHostRow(const std::string& address, const std::string& mac) = 0;
  // Shows "探测完毕" and returns when the user has closed it.
  virtual void ShowProbeDone() = 0;
};

// "探测完毕" in code page 936.
inline constexpr char kProbeDoneMessage[] = "\xcc\xbd\xb2\xe2\xcd\xea\xb1\xcf";

// Sweeps the range of g_dwProbeAddress and g_dwProbeMask. A stop request ends
// it early (within about 50 ms) without touching the sink again, and without
// the completion message. Returns 1.
unsigned ProbeThreadProc(HostRowSink& sink, std::stop_token stop);
