#pragma once
// The command line's exit statuses, as wake-up senders and ARP scanners use
// them, documented in tolvane-cli(1).

namespace cli {

enum ExitStatus : int {
  kExitDone = 0,
  kExitRefused = 1,       // the system refused a send, a read or a write
  kExitNoPermission = 2,  // ... for want of permission
  kExitUsage = 3,         // the command line was wrong
  kExitNotConfirmed = 4,  // a woken host did not answer with its MAC in time
  kExitInterrupted = 130, // Ctrl+C, as shells report SIGINT
};

}  // namespace cli
