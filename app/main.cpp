// Entry point: hands the process to the application object.

#include <cstdio>

#include "app/app_resources.h"
#include "app/tolvane_app.h"
#include "discovery/probe_state.h"
#include "platform/arp.h"

int main(int argc, char** argv) {
  // Before any thread exists: open the raw ARP socket, then drop every
  // privilege. Any failure leaves the socket closed, so the fallback is real.
  if (platform::Status arp = platform::PrepareArp(); !arp.ok()) {
    std::fprintf(stderr, "tolvane: sweeping through the kernel's neighbour table (%s)\n",
                 arp.ToString().c_str());
    // Also on the Probe button's tooltip: a desktop start shows no stderr.
    discovery::SetArpFallbackReason(arp.ToString());
  }
  RegisterAppResources();
  return theApp.Run(argc, argv);
}
