// The sweep thread's loop (see probe_thread.h). The sweep itself runs on a
// thread of its own, so the pause after each row never holds back requests
// or the give-up of silent addresses.

#include "app/probe_thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/probe_state.h"
#include "discovery/mac_text.h"
#include "discovery/probe_range.h"
#include "discovery/stop_pause.h"
#include "platform/ipv4_text.h"
#include "platform/system.h"

namespace app {

using discovery::SweepEnd;
using discovery::SweepListener;
using discovery::SweepRequest;

namespace {

// Answers handed from the sweep's thread to the list's, in arrival order.
class AnswerQueue final : public SweepListener {
 public:
  void OnAnswer(uint32_t address, const platform::MacAddress& mac) override {
    std::lock_guard lock(m_mutex);
    m_answers.emplace_back(address, mac);
    m_changed.notify_one();
  }
  void Close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_changed.notify_one();
  }
  // Waits for the next answer; false once the sweep has ended and every
  // answer is taken, or when `stop` is requested.
  bool Pop(std::pair<uint32_t, platform::MacAddress>& answer, std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, stop, [&] { return !m_answers.empty() || m_closed; });
    if (stop.stop_requested() || m_answers.empty()) return false;
    answer = m_answers.front();
    m_answers.pop_front();
    return true;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable_any m_changed;
  std::deque<std::pair<uint32_t, platform::MacAddress>> m_answers;
  bool m_closed = false;
};

// Puts each answer into the list at its place in address order (highest
// on top), followed by the pause.
class RowPlacer final : public SweepListener {
 public:
  RowPlacer(HostRowSink& sink, uint32_t first, std::stop_token stop)
      : m_sink(sink), m_first(first), m_stop(std::move(stop)) {}

  void OnAnswer(uint32_t address, const platform::MacAddress& mac) override { Place(address, mac); }

  // False once a stop is requested: nothing more may reach the list.
  bool Place(uint32_t address, const platform::MacAddress& mac) {
    if (m_stop.stop_requested()) return false;
    uint32_t offset = address - m_first;
    auto place = std::lower_bound(m_listed.begin(), m_listed.end(), offset, std::greater<>());
    int row = static_cast<int>(place - m_listed.begin());
    m_listed.insert(place, offset);
    m_sink.InsertHostRow(row, platform::DottedQuadText(address), discovery::FormatMacText(mac));
    return discovery::PauseUnlessStopped(m_stop, std::chrono::milliseconds(50));
  }

 private:
  HostRowSink& m_sink;
  const uint32_t m_first;
  std::stop_token m_stop;
  std::vector<uint32_t> m_listed;  // offsets in the range, descending like the rows
};

}  // namespace

SweepEnd PlaceSweepRows(const SweepRequest& request, HostRowSink& sink, std::stop_token stop) {
  const discovery::ProbeRange range = discovery::RangeOf(request);
  if (range.count <= 0) return SweepEnd::kComplete;
  RowPlacer rows(sink, range.first, stop);
  AnswerQueue answers;
  SweepEnd end = SweepEnd::kComplete;
  std::jthread sweep;
  try {
    sweep = std::jthread([&](std::stop_token sweepStop) {
      // Read below only after Close, under the queue's lock.
      end = discovery::SweepSubnet(request, answers, sweepStop);
      answers.Close();
    });
  } catch (const std::system_error&) {
    // No thread to be had: sweep here, the pauses then holding requests back.
    end = discovery::SweepSubnet(request, rows, stop);
  }
  std::pair<uint32_t, platform::MacAddress> answer;
  while (sweep.joinable() && answers.Pop(answer, stop))
    if (!rows.Place(answer.first, answer.second)) return SweepEnd::kStopped;
  return stop.stop_requested() ? SweepEnd::kStopped : end;
}

unsigned ProbeThreadProc(platform::System& system, HostRowSink& sink, std::stop_token stop) {
  // A stopped sweep no longer runs either; only the message is skipped.
  struct IdleOnStop {
    std::stop_token stop;
    ~IdleOnStop() {
      if (stop.stop_requested()) g_nProbeIdle.store(1);
    }
  } idleOnStop{stop};

  const SweepEnd end = PlaceSweepRows(
      {g_dwProbeAddress.load(), g_dwProbeMask.load(), [&system] { return system.CreateArpIo(); }}, sink, stop);
  if (stop.stop_requested()) return 1;
  g_nProbeIdle.store(1);
  sink.ShowProbeDone(end == SweepEnd::kCutShort);
  return 1;
}

}  // namespace app
