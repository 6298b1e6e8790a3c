// The choice of ARP engine on Windows. Where SendARP works, a pool of its
// blocking calls asks the targets (kResolveCalls): each answer is one the
// system confirmed, and its limits are known. Where it only says "not
// supported", as under Wine, the system is made to resolve each target
// itself and its neighbour table is read (kNeighbourTable), which relies on
// how many unresolved neighbours the system keeps. Nothing needs
// privileges, so there is nothing to prepare.

#include "platform/windows/arp_win.h"
#include "platform/windows/win_support.h"

namespace platform {

namespace win_arp {

bool SendArpWorks() {
  // Asked once: 0.0.0.0 is refused at once where SendARP works and puts
  // nothing on the wire either way.
  static const bool works = [] {
    ULONG mac[2] = {};
    ULONG length = sizeof mac;
    return SendARP(0, 0, mac, &length) != ERROR_NOT_SUPPORTED;
  }();
  return works;
}

}  // namespace win_arp

Status PrepareArp() { return {}; }

Status DropPrivileges() { return {}; }

ArpEngine CurrentArpEngine() {
  return win_arp::SendArpWorks() ? ArpEngine::kResolveCalls : ArpEngine::kNeighbourTable;
}

bool IsFastArpEngine(ArpEngine engine) { return engine == ArpEngine::kResolveCalls; }

std::string FastArpEngineAdvice(const std::string& /*program*/) {
  // Nothing to grant: SendARP needs no privilege. Only a system without it
  // (Wine) falls back, and no setting brings it there.
  if (win_arp::SendArpWorks()) return {};
  return "run it on Windows itself: SendARP is missing here (as under Wine)";
}

std::unique_ptr<ArpIo> CreateArpIo() { return CreateArpIo(CurrentArpEngine()); }

std::unique_ptr<ArpIo> CreateArpIo(ArpEngine engine) {
  if (engine == ArpEngine::kResolveCalls && win_arp::SendArpWorks()) return win_arp::CreateSendArpIo();
  return win_arp::CreateTableIo();
}

}  // namespace platform
