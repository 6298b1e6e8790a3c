// The ARP engines' names (see arp_engine_names.h).

#include "platform/arp_engine_names.h"

namespace platform {
namespace {

struct EngineNames {
  ArpEngine engine;
  const char* word;
  const char* phrase;
};

constexpr EngineNames kEngineNames[] = {
    {ArpEngine::kRawSocket, "raw", "raw ARP socket"},
    {ArpEngine::kKernelNeighbour, "kernel", "kernel neighbour resolution"},
    {ArpEngine::kResolveCalls, "sendarp", "SendARP calls"},
    {ArpEngine::kNeighbourTable, "table", "neighbour table"},
};

const EngineNames* NamesOf(ArpEngine engine) {
  for (const EngineNames& names : kEngineNames)
    if (names.engine == engine) return &names;
  return nullptr;
}

}  // namespace

const char* ArpEngineWord(ArpEngine engine) {
  const EngineNames* names = NamesOf(engine);
  return names ? names->word : "?";
}

const char* ArpEnginePhrase(ArpEngine engine) {
  const EngineNames* names = NamesOf(engine);
  return names ? names->phrase : "?";
}

}  // namespace platform
