#pragma once
// The sweep thread's loop: every address of the range asked, each answer put
// into the host list at its place in address order (highest on top) as soon
// as it comes, followed by a 50 ms pause, and the completion message once the
// busy flag is back to 1. The list ends exactly as an ascending sweep that
// puts every answer on top leaves it, but a silent low address holds back
// no row above it. Where the rows and the message go is up to the sink: the
// window's host list, or a recorder.

#include <stop_token>
#include <string>

#include "discovery/subnet_sweep.h"

namespace platform {
class System;
}

namespace app {

class HostRowSink {
 public:
  virtual ~HostRowSink() = default;
  // Puts a row (address text, MAC text) at index `row` of the host list,
  // 0 being the top.
  virtual void InsertHostRow(int row, const std::string& address, const std::string& mac) = 0;
  // Shows "探测完毕" and returns when the user has closed it. `cutShort`:
  // the link stayed down and addresses were left unasked, which a second
  // line says, so a failure never reads as a clean completion.
  virtual void ShowProbeDone(bool cutShort) = 0;
};

// The window's row placing over one sweep: each answer put into the list at
// its place in address order as it comes, then the 50 ms pause. Neither the
// busy flag nor the completion message: those are ProbeThreadProc's.
discovery::SweepEnd PlaceSweepRows(const discovery::SweepRequest& request, HostRowSink& sink, std::stop_token stop);

// The window's sweep: the range of g_dwProbeAddress and g_dwProbeMask, starting
// from an empty host list, over the ARP I/O `system` makes. A stop request
// ends it early (within about 50 ms) without touching the sink again, and
// without the completion message. Returns 1.
unsigned ProbeThreadProc(platform::System& system, HostRowSink& sink, std::stop_token stop);

}  // namespace app
