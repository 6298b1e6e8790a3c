// Entry point: hands the process, over this machine's system, to the
// application object.

#include <cstdio>
#include <utility>

#include "app/app_resources.h"
#include "app/tolvane_app.h"
#include "platform/arp.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  WindowOptions options;
  // Before any thread exists: open the raw ARP socket, then drop every
  // privilege. Any failure leaves the socket closed, so the fallback is real.
  if (platform::Status arp = platform::PrepareArp(); !arp.ok()) {
    std::fprintf(stderr, "tolvane: sweeping through the kernel's neighbour table (%s)\n",
                 arp.ToString().c_str());
    // Also on the Probe button's tooltip: a desktop start shows no stderr.
    options.arpFallbackReason = arp.ToString();
  }
  RegisterAppResources();
  CTolvaneApp app(platform::RealSystem(), std::move(options));
  return app.Run(argc, argv);
}
