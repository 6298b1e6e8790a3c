// Asking a few addresses until they answer (see arp_watch.h).

#include "discovery/arp_watch.h"

#include <algorithm>
#include <utility>

namespace discovery {
namespace {

using platform::ArpIo;
using platform::ArpReport;

// Longest wait between two looks at the stop request.
constexpr int64_t kStopCheckNs = 20'000'000;
// A request that did not leave (full queue, link down) is tried again after this.
constexpr int64_t kDeferNs = 25'000'000;
// An address that cannot be asked is tried again after this: often enough
// to notice a route coming up, seldom enough to stay quiet.
constexpr int64_t kAskAgainNs = 1'000'000'000;

struct Watched {
  uint32_t address = 0;
  bool settled = false;
  bool inRound = false;     // a request of the current round has left
  int64_t roundStart = 0;   // when it left
  size_t retriesSent = 0;   // of the schedule's retries, in this round
  int64_t nextRound = 0;    // when to begin a round, while not in one
};

class Watch {
 public:
  Watch(ArpIo& io, const std::vector<uint32_t>& addresses, WatchListener& listener)
      : m_io(io), m_schedule(io.Schedule()), m_listener(listener) {
    const auto own = io.OwnAddresses();
    for (uint32_t address : addresses) {
      Watched watched{.address = address};
      // Our own address answers with our MAC; the wire would not.
      for (const auto& [ownAddress, mac] : own)
        if (ownAddress == address) {
          m_listener.OnAnswer(address, mac);
          watched.settled = true;
        }
      m_watched.push_back(watched);
    }
  }

  WatchEnd Run(int64_t until, std::stop_token stop);

 private:
  void BeginRound(Watched& watched, int64_t now);
  // Asks again when due; returns when the address next needs attention.
  int64_t Tend(Watched& watched, int64_t now);
  void Handle(const ArpReport& report, int64_t now);

  ArpIo& m_io;
  const platform::ArpSchedule& m_schedule;
  WatchListener& m_listener;
  std::vector<Watched> m_watched;
};

void Watch::BeginRound(Watched& watched, int64_t now) {
  switch (m_io.Send(watched.address)) {
    case ArpIo::Sent::kSent:
      watched.inRound = true;
      watched.roundStart = now;
      watched.retriesSent = 0;
      return;
    case ArpIo::Sent::kLater:
    case ArpIo::Sent::kLinkDown:
      watched.nextRound = now + kDeferNs;
      return;
    case ArpIo::Sent::kFailed:
      watched.nextRound = now + kAskAgainNs;
      return;
  }
}

int64_t Watch::Tend(Watched& watched, int64_t now) {
  if (watched.inRound && now >= watched.roundStart + m_schedule.giveUp) {
    // Silent this round: asked afresh.
    watched.inRound = false;
    watched.nextRound = now;
  }
  if (!watched.inRound) {
    if (now >= watched.nextRound) BeginRound(watched, now);
    if (!watched.inRound) return watched.nextRound;
  }
  if (watched.retriesSent < m_schedule.retries.size() &&
      now >= watched.roundStart + m_schedule.retries[watched.retriesSent]) {
    const ArpIo::Sent sent = m_io.Send(watched.address);
    if (sent == ArpIo::Sent::kSent || sent == ArpIo::Sent::kFailed) ++watched.retriesSent;
    if (sent == ArpIo::Sent::kLater || sent == ArpIo::Sent::kLinkDown) return now + kDeferNs;
  }
  if (watched.retriesSent < m_schedule.retries.size())
    return watched.roundStart + m_schedule.retries[watched.retriesSent];
  return watched.roundStart + m_schedule.giveUp;
}

void Watch::Handle(const ArpReport& report, int64_t now) {
  for (Watched& watched : m_watched) {
    if (watched.address != report.address || watched.settled) continue;
    if (!report.answered) {
      // The engine's verdict on a request of ours: ask afresh at once.
      if (watched.inRound) {
        watched.inRound = false;
        watched.nextRound = now;
      }
      return;
    }
    // An unwanted answer leaves the round as it was: anyone may answer for
    // the address, as often as it likes, and must never delay asking the
    // host we wait for.
    if (m_listener.OnAnswer(report.address, report.mac)) watched.settled = true;
    return;
  }
}

WatchEnd Watch::Run(int64_t until, std::stop_token stop) {
  std::vector<ArpReport> reports;
  for (;;) {
    if (stop.stop_requested()) return WatchEnd::kStopped;
    int64_t now = m_io.Now();
    if (std::all_of(m_watched.begin(), m_watched.end(), [](const Watched& w) { return w.settled; }))
      return WatchEnd::kSettled;
    if (now >= until) return WatchEnd::kTimeUp;
    int64_t wake = std::min(until, now + kStopCheckNs);
    for (Watched& watched : m_watched)
      if (!watched.settled) wake = std::min(wake, Tend(watched, now));
    reports.clear();
    m_io.Collect(std::max(wake, now), reports);
    now = m_io.Now();
    for (const ArpReport& report : reports) Handle(report, now);
  }
}

}  // namespace

WatchEnd WatchAddresses(platform::ArpIo& io, const std::vector<uint32_t>& addresses, int64_t until,
                        WatchListener& listener, std::stop_token stop) {
  Watch watch(io, addresses, listener);
  return watch.Run(until, std::move(stop));
}

}  // namespace discovery
