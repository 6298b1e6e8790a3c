// The real system: each call as this machine's platform layer makes it.

#include "platform/system.h"

#include "platform/udp_broadcast.h"

namespace platform {
namespace {

class RealSystemCalls final : public System {
 public:
  Status ReadAdapters(AdapterList& out) override { return GetAdapters(out); }
  Status ReadRoutes(std::vector<Route>& out) override { return ReadMainRoutes(out); }
  ArpEngine ArpEngineInUse() override { return CurrentArpEngine(); }
  std::unique_ptr<ArpIo> CreateArpIo() override { return platform::CreateArpIo(); }
  Status SendDatagram(std::span<const uint8_t> payload, uint32_t to, uint16_t port,
                      const BroadcastSource* via) override {
    return SendUdpDatagram(payload, to, port, via);
  }
  FileSystem& Files() override { return SystemFileSystem(); }
  int64_t Now() override { return MonotonicNs(); }
};

}  // namespace

System& RealSystem() {
  static RealSystemCalls system;
  return system;
}

}  // namespace platform
