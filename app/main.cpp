// Entry point: hands the process to the application object.

#include <cstdio>

#include "app/tolvane_app.h"
#include "discovery/probe_state.h"
#include "platform/arp.h"

int main(int argc, char** argv) {
  // Before any thread exists: open the raw ARP socket, then drop every privilege.
  if (platform::Status arp = platform::PrepareArp(); !arp.ok()) {
    if (platform::CurrentArpEngine() == platform::ArpEngine::kKernelNeighbour) {
      std::fprintf(stderr, "tolvane: sweeping through the kernel's neighbour table (%s)\n",
                   arp.ToString().c_str());
      // Also on the Probe button's tooltip: a desktop start shows no stderr.
      SetArpFallbackReason(arp.ToString());
    } else {
      // The socket is open, so the fast sweep works; only the drop failed.
      std::fprintf(stderr, "tolvane: could not drop privileges (%s)\n", arp.ToString().c_str());
    }
  }
  return theApp.Run(argc, argv);
}
