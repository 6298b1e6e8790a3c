#pragma once
// The ARP engines' names, in one table: a word for figures (the benchmark's
// "engine raw") and a phrase for people (tolvane-cli's summary and notice).

#include "platform/arp.h"

namespace platform {

// "raw", "kernel", "sendarp" or "table".
const char* ArpEngineWord(ArpEngine engine);
// "raw ARP socket", "kernel neighbour resolution", "SendARP calls" or "neighbour table".
const char* ArpEnginePhrase(ArpEngine engine);

}  // namespace platform
