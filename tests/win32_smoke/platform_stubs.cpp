// The platform layer for the Windows smoke program: one made-up adapter for
// the panel to show, and every call that could send or write failing
// instead. The smoke program never presses Wake or Probe; if something did,
// these make sure nothing leaves the machine.

#include "platform/adapters.h"
#include "platform/arp.h"
#include "platform/file_sync.h"
#include "platform/udp_broadcast.h"

namespace platform {
namespace {

Status NoNetwork(const char* call) { return Status::Failure(call, "the smoke program has no network"); }

}  // namespace

Status GetAdapters(AdapterList& out) {
  AdapterInfo adapter;
  adapter.name = "{8B4D5F60-0000-4000-8000-SMOKE0000001}";
  // UTF-8, as platform/adapters.h promises; a Chinese system describes its
  // adapters in Chinese.
  adapter.description = "Smoke Test 以太网控制器";
  adapter.mac = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x01};
  adapter.type = kAdapterEthernet;
  adapter.addresses = {{"198.18.0.10", "255.255.255.0"}};
  out = {adapter};
  return {};
}

Status PrepareArp() { return NoNetwork("PrepareArp"); }
ArpEngine CurrentArpEngine() { return ArpEngine::kNeighbourTable; }
bool IsFastArpEngine(ArpEngine /*engine*/) { return false; }
std::string FastArpEngineAdvice(const std::string& /*program*/) { return {}; }
std::unique_ptr<ArpIo> CreateArpIo() { return nullptr; }
std::unique_ptr<ArpIo> CreateArpIo(ArpEngine /*engine*/) { return nullptr; }
Status SendUdpDatagram(std::span<const uint8_t> /*payload*/, uint32_t /*to*/, uint16_t /*port*/,
                       const BroadcastSource* /*via*/) {
  return NoNetwork("SendUdpDatagram");
}
bool IsNoRoute(const Status& /*status*/) { return false; }

Status ReadOrCreateFile(const std::filesystem::path& /*path*/, std::string& /*bytes*/, std::uint64_t /*maxBytes*/,
                        std::uint64_t& size) {
  size = 0;
  return NoNetwork("ReadOrCreateFile");
}
Status ReadExistingFile(const std::filesystem::path& /*path*/, std::string& /*bytes*/, std::uint64_t /*maxBytes*/,
                        std::uint64_t& size) {
  size = 0;
  return NoNetwork("ReadExistingFile");
}
Status ReplaceFileContents(const std::filesystem::path& /*path*/, std::string_view /*bytes*/) {
  return NoNetwork("ReplaceFileContents");
}

}  // namespace platform
