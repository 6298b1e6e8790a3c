// Waking and waiting for the answers (see wake_wait.h). Three threads: this
// one asks ARP and takes the answers, one sends the datagrams again on
// time, and on a terminal one redraws the progress line. They share only
// each target's two atomics.

#include "cli/system_text.h"
#include "cli/wake_wait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "cli/engine_notice.h"
#include "cli/exit_status.h"
#include "cli/formats.h"
#include "cli/progress_line.h"
#include "cli/usage.h"
#include "discovery/arp_watch.h"
#include "discovery/mac_text.h"
#include "platform/arp.h"
#include "platform/ipv4_text.h"
#include "platform/system.h"

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;

struct TargetState {
  std::atomic<bool> confirmed{false};
  std::atomic<int> sent{0};
  // The watching thread's alone.
  double seconds = 0;  // from the first datagram to the answer
  std::optional<platform::MacAddress> otherMac;  // the last answer with another MAC
};

// Seconds on the system's clock since `start`, one of its readings.
double SecondsSince(platform::System& system, int64_t start) {
  return static_cast<double>(system.Now() - start) / 1e9;
}

// Hands each answer to the targets at its address: a confirmation when the
// MAC is theirs.
class Confirmations final : public discovery::WatchListener {
 public:
  Confirmations(const std::vector<WaitTarget>& targets, std::vector<TargetState>& states, platform::System& system,
                int64_t started)
      : m_targets(targets), m_states(states), m_system(system), m_started(started) {}

  bool OnAnswer(uint32_t address, const platform::MacAddress& mac) override {
    bool all = true;
    for (size_t i = 0; i < m_targets.size(); ++i) {
      TargetState& state = m_states[i];
      if (m_targets[i].address != address || state.confirmed) continue;
      if (m_targets[i].mac == mac) {
        state.seconds = SecondsSince(m_system, m_started);
        state.confirmed = true;
      } else {
        state.otherMac = mac;
        all = false;
      }
    }
    return all;
  }

 private:
  const std::vector<WaitTarget>& m_targets;
  std::vector<TargetState>& m_states;
  platform::System& m_system;
  const int64_t m_started;
};

// Sends each unconfirmed target's datagram again every interval after the
// first; a send the system refuses ends the wait.
class Resender {
 public:
  Resender(const std::vector<WaitTarget>& targets, std::vector<TargetState>& states, const WaitPlan& plan,
           const SendWakeUp& send, std::stop_source& endWait)
      : m_targets(targets), m_states(states), m_plan(plan), m_send(send), m_endWait(endWait) {}

  void Start(Clock::time_point first) {
    m_thread = std::jthread([this, first](std::stop_token stop) { Run(first, stop); });
  }
  void Stop() {
    m_thread.request_stop();
    if (m_thread.joinable()) m_thread.join();
  }
  // After Stop: the refused send, if one was.
  const std::optional<std::pair<size_t, platform::Status>>& Failure() const { return m_failure; }

 private:
  bool Due(size_t i) const {
    return !m_states[i].confirmed && (m_plan.maxDatagrams == 0 || m_states[i].sent < m_plan.maxDatagrams);
  }

  void Run(Clock::time_point first, std::stop_token stop) {
    for (long round = 1;; ++round) {
      // On a fixed grid from the first datagram, so a slow send does not drift it.
      const auto due = first + std::chrono::milliseconds(m_plan.intervalMs) * round;
      // One at the very end of the wait could only be answered after it.
      if (due >= first + std::chrono::seconds(m_plan.seconds)) return;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
      if (!SleepUnlessStopped(stop, std::max<long>(0, static_cast<long>(left)))) return;
      bool any = false;
      for (size_t i = 0; i < m_targets.size(); ++i) {
        if (!Due(i)) continue;
        any = true;
        const platform::Status sent = m_send(m_targets[i].mac);
        if (!sent.ok()) {
          m_failure.emplace(i, sent);
          m_endWait.request_stop();
          return;
        }
        ++m_states[i].sent;
      }
      if (!any) return;
    }
  }

  const std::vector<WaitTarget>& m_targets;
  std::vector<TargetState>& m_states;
  const WaitPlan& m_plan;
  const SendWakeUp& m_send;
  std::stop_source& m_endWait;
  std::optional<std::pair<size_t, platform::Status>> m_failure;
  std::jthread m_thread;
};

std::string Seconds(double seconds, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, seconds);
  return text;
}

// "waiting for 198.18.0.10, 198.18.0.11 and 2 more … 12 s"
std::string ProgressText(const std::vector<WaitTarget>& targets, const std::vector<TargetState>& states,
                         double seconds) {
  constexpr size_t kNamed = 3;
  std::string line = "waiting for ";
  size_t waiting = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (states[i].confirmed) continue;
    if (waiting < kNamed) {
      if (waiting) line += ", ";
      line += platform::DottedQuadText(targets[i].address);
    }
    ++waiting;
  }
  if (waiting > kNamed) line += " (+" + std::to_string(waiting - kNamed) + ")";
  return line + " \xE2\x80\xA6 " + std::to_string(static_cast<long>(seconds)) + " s";
}

std::string Datagrams(int sent) { return std::to_string(sent) + (sent == 1 ? " wake-up sent" : " wake-ups sent"); }

// What became of one target: a line on stderr unless it was confirmed
// quietly, and its object with --json.
void Report(Output& out, const WaitTarget& target, const TargetState& state, const WaitPlan& plan, double waited) {
  const std::string address = platform::DottedQuadText(target.address);
  const std::string mac = discovery::FormatMacText(target.mac);
  const int sent = state.sent;
  const double seconds = state.confirmed ? state.seconds : waited;
  const char* result = state.confirmed ? "answered" : state.otherMac ? "other-mac" : "silent";
  if (state.confirmed) {
    if (plan.verbose)
      out.Message(address + " answered with " + mac + " after " + Seconds(seconds, 1) + " s; " + Datagrams(sent));
  } else if (state.otherMac) {
    out.Message(address + " answered with " + discovery::FormatMacText(*state.otherMac) + ", not with " + mac +
                ", the MAC woken: not confirmed in " + std::to_string(plan.seconds) + " s; " + Datagrams(sent));
  } else {
    out.Message(address + " (" + mac + ") did not answer in " + std::to_string(plan.seconds) + " s; " +
                Datagrams(sent));
  }
  if (!plan.json) return;
  Fields fields = {{"target", target.given}, {"mac", mac}, {"address", address}, {"result", result}};
  if (!state.confirmed && state.otherMac) fields.push_back({"other_mac", discovery::FormatMacText(*state.otherMac)});
  out.Line(JsonObjectWith(fields, {{"seconds", Seconds(seconds, 2)}, {"datagrams", std::to_string(sent)}}));
}

}  // namespace

int WakeAndWait(Output& out, const std::vector<WaitTarget>& targets, const WaitPlan& plan, const SendWakeUp& send,
                const CliContext& context) {
  const std::stop_token interrupt = context.interrupt;
  // Every address is checked before anything is sent.
  platform::System& system = context.system;
  const platform::ArpEngine engine = system.ArpEngineInUse();
  const std::unique_ptr<platform::ArpIo> io = system.CreateArpIo();
  const auto own = io->OwnAddresses();
  std::vector<uint32_t> addresses;
  for (const WaitTarget& target : targets) {
    const bool ours = std::any_of(own.begin(), own.end(), [&](const auto& o) { return o.first == target.address; });
    if (!ours && !io->OnLink(target.address)) {
      out.Message("cannot ask ARP for " + platform::DottedQuadText(target.address) + " (" + target.given +
                  "): no link of this machine reaches it directly");
      return kExitRefused;
    }
    if (std::find(addresses.begin(), addresses.end(), target.address) == addresses.end())
      addresses.push_back(target.address);
  }

  if (const std::string line = FallbackEngineLine(engine, "asking ARP", "wait", context); !line.empty())
    out.Message(line);

  std::vector<TargetState> states(targets.size());
  // The answers are timed on the system's clock; the repeats keep to the
  // real one, as they go out on the real network's time.
  const int64_t started = system.Now();
  const Clock::time_point firstSent = Clock::now();
  for (size_t i = 0; i < targets.size(); ++i) {
    const platform::Status sent = send(targets[i].mac);
    if (!sent.ok())
      return SystemError(out,
                         "wake-up for " + discovery::FormatMacText(targets[i].mac) + " not sent: " + StatusText(sent),
                         platform::IsAccessDenied(sent));
    states[i].sent = 1;
    if (plan.verbose)
      out.Message("wake-up for " + discovery::FormatMacText(targets[i].mac) + " sent; waiting up to " +
                  std::to_string(plan.seconds) + " s for " + platform::DottedQuadText(targets[i].address));
  }

  std::stop_source endWait;
  std::stop_callback interrupted(interrupt, [&] { endWait.request_stop(); });
  Resender resender(targets, states, plan, send, endWait);
  resender.Start(firstSent);
  ProgressLine progress(out, [&](double seconds) { return ProgressText(targets, states, seconds); });
  if (out.ErrIsTerminal()) progress.Start();
  Confirmations confirmations(targets, states, system, started);
  const int64_t until = io->Now() + int64_t{plan.seconds} * 1'000'000'000;
  discovery::WatchAddresses(*io, addresses, until, confirmations, endWait.get_token());
  resender.Stop();
  progress.Stop();
  const double waited = SecondsSince(system, started);

  if (interrupt.stop_requested()) {
    out.Message("interrupted while waiting");
    return kExitInterrupted;
  }
  if (const auto& failure = resender.Failure())
    return SystemError(out, "wake-up for " + discovery::FormatMacText(targets[failure->first].mac) +
                                " not sent again: " + StatusText(failure->second),
                       platform::IsAccessDenied(failure->second));
  bool all = true;
  for (size_t i = 0; i < targets.size(); ++i) {
    Report(out, targets[i], states[i], plan, waited);
    all = all && states[i].confirmed;
  }
  if (!out.Flush() && out.Failed()) {
    out.Message("cannot write the results");
    return kExitRefused;
  }
  return all ? kExitDone : kExitNotConfirmed;
}

}  // namespace cli
