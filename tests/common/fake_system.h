#pragma once
// Test helper: a system of the test's own making for the core's entry points
// (platform/system.h). It reports the adapters and routes it is given, makes
// each sweep's I/O with the factory it is given (a simulated LAN,
// tests/common/fake_lan.h), records every datagram instead of sending it,
// and reads files through the real file calls unless given others. Builds
// on both systems.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/system.h"

namespace testing_support {

class FakeSystem : public platform::System {
 public:
  struct Datagram {
    std::vector<uint8_t> payload;
    uint32_t to = 0;  // host byte order
    uint16_t port = 0;
    std::optional<platform::BroadcastSource> via;
  };

  platform::AdapterList adapters;
  platform::Status adaptersStatus;  // a failure here fails ReadAdapters
  std::vector<platform::Route> routes;
  platform::Status routesStatus;
  platform::ArpEngine engine = platform::ArpEngine::kRawSocket;
  // Makes one sweep's I/O; set it before anything sweeps.
  std::function<std::unique_ptr<platform::ArpIo>()> makeArpIo;
  // Every datagram SendDatagram was given, in order; `sendResult` decides
  // each one's status (empty: all sent).
  std::vector<Datagram> sent;
  std::function<platform::Status(const Datagram&)> sendResult;
  platform::FileSystem* files = nullptr;  // nullptr: the system's own
  int64_t now = 0;                        // Now(), moved by the test

  platform::Status ReadAdapters(platform::AdapterList& out) override {
    if (!adaptersStatus.ok()) return adaptersStatus;
    out = adapters;
    return {};
  }
  platform::Status ReadRoutes(std::vector<platform::Route>& out) override {
    if (!routesStatus.ok()) return routesStatus;
    out = routes;
    return {};
  }
  platform::ArpEngine ArpEngineInUse() override { return engine; }
  std::unique_ptr<platform::ArpIo> CreateArpIo() override { return makeArpIo ? makeArpIo() : nullptr; }
  platform::Status SendDatagram(std::span<const uint8_t> payload, uint32_t to, uint16_t port,
                                const platform::BroadcastSource* via) override {
    Datagram datagram{{payload.begin(), payload.end()}, to, port, {}};
    if (via) datagram.via = *via;
    sent.push_back(datagram);
    return sendResult ? sendResult(sent.back()) : platform::Status{};
  }
  platform::FileSystem& Files() override { return files ? *files : platform::SystemFileSystem(); }
  int64_t Now() override { return now; }
};

}  // namespace testing_support
