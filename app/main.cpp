// Entry point: hands the process to the application object.

#include <cstdio>

#include "app/tolvane_app.h"
#include "platform/arp.h"

int main(int argc, char** argv) {
  // Before any thread exists: open the raw ARP socket, then drop every privilege.
  if (platform::Status arp = platform::PrepareArp(); !arp.ok())
    std::fprintf(stderr, "tolvane: sweeping through the kernel's neighbour table (%s)\n",
                 arp.ToString().c_str());
  return theApp.Run(argc, argv);
}
