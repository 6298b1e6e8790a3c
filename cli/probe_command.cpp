// tolvane-cli probe: the window's sweep, with its engines and fallback, of
// an adapter's subnet or a part of it. Each host is printed as its answer
// arrives, with its MAC's vendor unless --no-vendor; the summary and any
// progress go to stderr.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/adapter_choice.h"
#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/engine_notice.h"
#include "cli/exit_status.h"
#include "cli/host_rows.h"
#include "cli/progress_line.h"
#include "cli/system_text.h"
#include "cli/usage.h"
#include "cli/vendor_column.h"
#include "discovery/mac_text.h"
#include "discovery/probe_range.h"
#include "discovery/subnet_sweep.h"
#include "hostlist/host_file.h"
#include "platform/arp.h"
#include "platform/arp_engine_names.h"
#include "platform/ipv4_text.h"
#include "platform/route_choice.h"
#include "platform/system.h"

namespace cli {
namespace {

constexpr auto kProbeOptions = std::to_array<OptionSpec>({
    {"interface", 'I', OptionSpec::kRequired}, {"json", 0, OptionSpec::kNone}, {"csv", 0, OptionSpec::kNone},
    {"save", 0, OptionSpec::kOptional}, {"no-vendor", 0, OptionSpec::kNone}, {"quiet", 'q', OptionSpec::kNone},
});

// A sweep this long is announced before it starts, on a terminal.
constexpr int32_t kLongSweep = 1024;

uint32_t MaskOfPrefix(unsigned prefix) { return prefix == 0 ? 0 : ~uint32_t{0} << (32 - prefix); }

// "a.b.c.d/n" (host byte order), or nullopt.
std::optional<std::pair<uint32_t, uint32_t>> ParseCidr(const std::string& text) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const auto address = platform::ParseDottedQuad(std::string_view(text).substr(0, slash));
  const auto prefix = ParseNumber(std::string_view(text).substr(slash + 1), 0, 32);
  if (!address || !prefix) return std::nullopt;
  return std::pair{*address, MaskOfPrefix(static_cast<unsigned>(*prefix))};
}

std::string CidrText(uint32_t address, uint32_t mask) {
  unsigned prefix = 0;
  while (prefix < 32 && (mask & (0x80000000u >> prefix))) ++prefix;
  return platform::DottedQuadText(address & mask) + "/" + std::to_string(prefix);
}

// "1 host", "2 hosts".
std::string Counted(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Prints each answer as it comes, with its vendor unless `vendors` is null,
// and keeps it for --save. A closed or failing stdout stops the sweep
// unless `keepGoing`: the host file still wants the whole of it.
class PrintingListener final : public discovery::SweepListener {
 public:
  PrintingListener(Output& out, Format format, VendorColumn* vendors, std::stop_source& stop, bool keepGoing)
      : m_out(out), m_format(format), m_vendors(vendors), m_stop(stop), m_keepGoing(keepGoing) {}

  void OnAnswer(uint32_t address, const platform::MacAddress& mac) override {
    hostlist::HostEntry row{platform::DottedQuadText(address), discovery::FormatMacText(mac)};
    m_out.Line(HostRowLine(m_format, row, m_vendors ? std::optional(m_vendors->For(mac)) : std::nullopt));
    if (!m_out.Flush() && !m_keepGoing) m_stop.request_stop();
    m_rows.emplace_back(address, std::move(row));
    m_found.fetch_add(1);
  }
  void OnTaken(uint32_t) override { m_taken.fetch_add(1); }

  int Found() const { return m_found.load(); }
  int Taken() const { return m_taken.load(); }
  // The rows as the window lists them: highest address on top.
  std::vector<hostlist::HostEntry> WindowRows() {
    std::sort(m_rows.begin(), m_rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<hostlist::HostEntry> rows;
    for (auto& [address, row] : m_rows) rows.push_back(row);
    return rows;
  }

 private:
  Output& m_out;
  const Format m_format;
  VendorColumn* const m_vendors;
  std::stop_source& m_stop;
  const bool m_keepGoing;
  std::vector<std::pair<uint32_t, hostlist::HostEntry>> m_rows;
  std::atomic<int> m_found{0};
  std::atomic<int> m_taken{0};
};

}  // namespace

int RunProbe(const std::vector<std::string>& args, const CliContext& context) {
  Output out(context.console);
  Arguments arguments;
  if (auto end = ParseCommandLine(out, args, kProbeOptions, kProbeUsage, arguments)) return *end;
  const std::optional<Format> optionalFormat = FormatOption(out, arguments, kProbeUsage);
  if (!optionalFormat) return kExitUsage;
  const Format format = *optionalFormat;
  const bool quiet = arguments.Has("quiet");
  const std::optional<std::string> saveTo = arguments.Value("save");
  if (arguments.Operands().size() > 1) return UsageError(out, "probe takes one CIDR at most", kProbeUsage);
  std::optional<std::pair<uint32_t, uint32_t>> cidr;
  if (!arguments.Operands().empty()) {
    const std::string& operand = arguments.Operands()[0];
    cidr = ParseCidr(operand);
    // "--save FILE" reads FILE as the CIDR: the file goes after "=".
    if (!cidr && saveTo && saveTo->empty())
      return UsageError(out, "'" + operand + "' is no CIDR such as 198.18.0.0/24; to save to it, write --save=" + operand,
                        kProbeUsage);
    if (!cidr) return UsageError(out, "'" + operand + "' is no CIDR such as 198.18.0.0/24", kProbeUsage);
  }

  platform::System& system = context.system;
  platform::AdapterList adapters;
  if (const platform::Status read = system.ReadAdapters(adapters); !read.ok())
    return SystemError(out, "cannot read the adapter list: " + StatusText(read), platform::IsAccessDenied(read));
  ChosenAdapter chosen;
  if (auto name = arguments.Value("interface")) {
    const auto found = FindAdapter(adapters, *name);
    if (!found) return UsageError(out, "no adapter '" + *name + "'", kProbeUsage);
    chosen = *found;
  } else {
    // Without the routes, the window's rule alone.
    std::vector<platform::Route> routes;
    if (!system.ReadRoutes(routes).ok()) routes.clear();
    chosen = DefaultAdapter(adapters, routes);
    if (!chosen.adapter) {
      out.Message("no network adapter to sweep");
      return kExitRefused;
    }
  }
  if (chosen.address == 0 || chosen.mask == 0) {
    out.Message("adapter '" + platform::ShownName(*chosen.adapter) + "' has no IPv4 address to sweep from; choose an adapter with -I");
    return kExitRefused;
  }
  uint32_t address = chosen.address, mask = chosen.mask;
  if (cidr) {
    const bool inside = (cidr->second & mask) == mask && (cidr->first & mask) == (chosen.address & mask);
    if (!inside)
      return UsageError(out, CidrText(cidr->first, cidr->second) + " is not inside the subnet " +
                                 CidrText(chosen.address, chosen.mask) + " of adapter '" + platform::ShownName(*chosen.adapter) + "'",
                        kProbeUsage);
    address = cidr->first;
    mask = cidr->second;
  }
  const discovery::SweepRequest request{discovery::HostToNet(address), discovery::HostToNet(mask),
                                        [&system] { return system.CreateArpIo(); },
                                        discovery::HostToNet(chosen.mask)};
  const int32_t count = discovery::RangeOf(request).count;
  const std::string range = CidrText(address, mask);
  const std::string where = range + " on " + platform::ShownName(*chosen.adapter);
  if (count <= 0)
    return UsageError(out, range + " holds no host of the subnet " + CidrText(chosen.address, chosen.mask) +
                               ", only its network or broadcast address",
                      kProbeUsage);

  const platform::ArpEngine engine = system.ArpEngineInUse();
  if (!quiet)
    if (const std::string line = FallbackEngineLine(engine, "sweeping", "sweep", context); !line.empty())
      out.Message(line);
  if (!quiet && out.ErrIsTerminal() && count >= kLongSweep)
    out.Message("sweeping " + Counted(count, "address", "addresses") + " of " + where);

  const bool saving = saveTo.has_value();
  std::stop_source stop;
  std::stop_callback interrupted(context.interrupt, [&] { stop.request_stop(); });
  const bool withVendor = !arguments.Has("no-vendor");
  VendorColumn vendors(out, context.loadVendorTable);
  if (withVendor) vendors.Prefetch();
  if (const std::string header = HostHeaderLine(format, withVendor); !header.empty()) {
    out.Line(header);
    out.Flush();
  }
  PrintingListener listener(out, format, withVendor ? &vendors : nullptr, stop, saving);
  ProgressLine progress(out, [&where, &listener](double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, ", %.1f s", seconds);
    return "probing " + where + ": " + Counted(listener.Found(), "host", "hosts") + text;
  });
  if (out.ErrIsTerminal() && !quiet) progress.Start();
  // A reader that leaves between two answers ends the sweep then, not at
  // the next answer's write; unless the sweep is to be saved, which a
  // reader that wanted only its first lines must not cut short.
  std::atomic<bool> readerGone{false};
  std::jthread watcher([&](std::stop_token done) {
    while (!saving && SleepUnlessStopped(done, 100))
      if (out.ReaderGone()) {
        readerGone = true;
        stop.request_stop();
        return;
      }
  });
  const int64_t started = system.Now();
  const discovery::SweepEnd end = out.Closed() && !saving ? discovery::SweepEnd::kStopped
                                                          : discovery::SweepSubnet(request, listener, stop.get_token());
  watcher.request_stop();
  watcher.join();
  progress.Stop();
  // Gone meanwhile, or since the last look: the reader has what it wanted.
  if (!saving && (out.Closed() || readerGone || out.ReaderGone())) return kExitDone;
  const bool unwritten = out.Failed();
  if (unwritten && !saving) {
    out.Message("cannot write the results");
    return kExitRefused;
  }

  const double seconds = static_cast<double>(system.Now() - started) / 1e9;
  // What was asked, not what was meant to be: an early end says how far it came.
  const int taken = listener.Taken();
  std::string asked = taken < count ? std::to_string(taken) + " of " + Counted(count, "address", "addresses")
                                    : Counted(count, "address", "addresses");
  char tail[64];
  std::snprintf(tail, sizeof tail, ", %.2f s, ", seconds);
  const std::string summary = Counted(listener.Found(), "host", "hosts") + " found, " + asked + " asked in " + where +
                              tail + platform::ArpEnginePhrase(engine);
  const std::string file = saveTo && !saveTo->empty() ? *saveTo : hostlist::kHostFileName;
  const std::string notSaved = "the host file " + file + " was not written";
  if (context.interrupt.stop_requested() || end == discovery::SweepEnd::kStopped) {
    out.Message("interrupted: " + summary);
    if (saving) out.Message(notSaved);
    return kExitInterrupted;
  }
  if (end == discovery::SweepEnd::kCutShort) {
    out.Message(summary);
    out.Message("the link stayed down: the sweep ended before every address was asked");
    if (saving) out.Message(notSaved + ": a part of the subnet would have replaced it");
    return kExitRefused;
  }
  if (!quiet) out.Message(summary);
  if (saving) {
    const platform::Status saved = hostlist::SaveHostFile(FileArgument(file), listener.WindowRows());
    if (!saved.ok())
      return SystemError(out, "cannot save the host file " + file + ": " + ReasonText(saved), platform::IsAccessDenied(saved));
  }
  if (unwritten) {
    out.Message("cannot write the results (the host file " + file + " was saved)");
    return kExitRefused;
  }
  return kExitDone;
}

}  // namespace cli
