#pragma once
// tolvane-cli wake --wait: after the first wake-up datagram, each target's
// address is asked with ARP (the sweep's engines, discovery/arp_watch.h)
// until it answers with the target's MAC or the time is up, all targets at
// once; meanwhile the datagram goes again every interval, as a card may
// miss the first while its link renegotiates.

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/console_out.h"
#include "platform/mac_address.h"
#include "platform/status.h"

namespace cli {

struct WaitTarget {
  std::string given;  // as the command line named it (UTF-8)
  platform::MacAddress mac{};
  uint32_t address = 0;  // host order: where it should answer
};

struct WaitPlan {
  long seconds = 0;      // how long to wait for the answers
  long intervalMs = 0;   // between one target's datagrams
  long maxDatagrams = 0; // per target; 0: no limit
  bool json = false;     // one object per target on stdout
  bool verbose = false;  // say on stderr what answered
};

// Sends one wake-up datagram for `mac`. Called from two threads, never at once.
using SendWakeUp = std::function<platform::Status(const platform::MacAddress& mac)>;

// Sends and waits; returns the exit status: 0 when every target answered
// with its MAC, 4 when one did not in time, 130 after the context's
// interrupt, or the status of a send or of an address no link reaches
// (nothing sent then). On the fallback engine it says so once, first.
int WakeAndWait(Output& out, const std::vector<WaitTarget>& targets, const WaitPlan& plan, const SendWakeUp& send,
                const CliContext& context);

}  // namespace cli
