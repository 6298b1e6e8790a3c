// tolvane-cli probe: the window's sweep, with its engines and fallback, of
// an adapter's subnet or a part of it. Each host is printed as its answer
// arrives, with its MAC's vendor unless --no-vendor; the summary and any
// progress go to stderr.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/adapter_choice.h"
#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli/host_rows.h"
#include "cli/progress_line.h"
#include "cli/system_text.h"
#include "cli/usage.h"
#include "cli/vendor_column.h"
#include "discovery/adapter_source.h"
#include "discovery/mac_text.h"
#include "discovery/probe_range.h"
#include "discovery/subnet_sweep.h"
#include "hostlist/host_file.h"
#include "platform/arp.h"
#include "platform/ipv4_text.h"

namespace cli {
namespace {

const std::vector<OptionSpec> kProbeOptions = {
    {"interface", 'I', OptionSpec::kRequired}, {"json", 0, OptionSpec::kNone}, {"csv", 0, OptionSpec::kNone},
    {"save", 0, OptionSpec::kOptional}, {"no-vendor", 0, OptionSpec::kNone},
};

const char* EngineName(platform::ArpEngine engine) {
  switch (engine) {
    case platform::ArpEngine::kRawSocket: return "raw ARP socket";
    case platform::ArpEngine::kKernelNeighbour: return "kernel neighbour resolution";
    case platform::ArpEngine::kResolveCalls: return "SendARP calls";
    case platform::ArpEngine::kNeighbourTable: return "neighbour table";
  }
  return "?";
}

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

// Prints each answer as it comes, with its vendor unless `vendors` is null,
// and keeps it for --save; a closed stdout stops the sweep.
class PrintingListener final : public discovery::SweepListener {
 public:
  PrintingListener(Output& out, Format format, VendorColumn* vendors, std::stop_source& stop)
      : m_out(out), m_format(format), m_vendors(vendors), m_stop(stop) {}

  void OnAnswer(uint32_t address, const platform::MacAddress& mac) override {
    hostlist::HostEntry row{discovery::AddressText(address), discovery::FormatMacText(mac)};
    m_out.Line(HostRowLine(m_format, row, m_vendors ? std::optional(m_vendors->For(mac)) : std::nullopt));
    if (!m_out.Flush()) m_stop.request_stop();
    m_rows.emplace_back(address, std::move(row));
    m_found.fetch_add(1);
  }

  int Found() const { return m_found.load(); }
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
  std::vector<std::pair<uint32_t, hostlist::HostEntry>> m_rows;
  std::atomic<int> m_found{0};
};

}  // namespace

int RunProbe(const std::vector<std::string>& args, const CliContext& context) {
  Output out(context.console);
  Arguments arguments;
  if (auto end = ParseCommandLine(out, args, kProbeOptions, kProbeUsage, arguments)) return *end;
  const std::optional<Format> optionalFormat = FormatOption(out, arguments, kProbeUsage);
  if (!optionalFormat) return kExitUsage;
  const Format format = *optionalFormat;
  if (arguments.Operands().size() > 1) return UsageError(out, "probe takes one CIDR at most", kProbeUsage);
  std::optional<std::pair<uint32_t, uint32_t>> cidr;
  if (!arguments.Operands().empty()) {
    cidr = ParseCidr(arguments.Operands()[0]);
    if (!cidr) return UsageError(out, "'" + arguments.Operands()[0] + "' is no CIDR such as 198.18.0.0/24", kProbeUsage);
  }

  platform::AdapterList adapters;
  if (const platform::Status read = discovery::ReadAdapterList(adapters); !read.ok())
    return SystemError(out, "cannot read the adapter list: " + StatusText(read), platform::IsAccessDenied(read));
  ChosenAdapter chosen;
  if (auto name = arguments.Value("interface")) {
    const auto found = FindAdapter(adapters, *name);
    if (!found) return UsageError(out, "no adapter '" + *name + "'", kProbeUsage);
    chosen = *found;
  } else {
    chosen = FirstShownAdapter(adapters);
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

  const platform::ArpEngine engine = platform::CurrentArpEngine();
  if (!platform::IsFastArpEngine(engine)) {
    std::string line = "sweeping through the " + std::string(EngineName(engine)) + ", which is slower";
    if (!context.arpFallbackReason.empty()) line += " (" + context.arpFallbackReason + ")";
    const std::string advice = platform::FastArpEngineAdvice(context.programPath);
    if (!advice.empty()) line += "; for the fast sweep: " + advice;
    out.Message(line);
  }

  const discovery::SweepRequest request{discovery::HostToNet(address), discovery::HostToNet(mask), {}};
  const int32_t count = std::max<int32_t>(discovery::RangeOf(request).count, 0);
  std::stop_source stop;
  std::stop_callback interrupted(context.interrupt, [&] { stop.request_stop(); });
  const bool withVendor = !arguments.Has("no-vendor");
  VendorColumn vendors(out, context.loadVendorTable);
  if (withVendor) vendors.Prefetch();
  if (const std::string header = HostHeaderLine(format, withVendor); !header.empty()) {
    out.Line(header);
    out.Flush();
  }
  PrintingListener listener(out, format, withVendor ? &vendors : nullptr, stop);
  const std::string range = CidrText(address, mask);
  ProgressLine progress(out, [&range, &listener](double seconds) {
    char text[160];
    std::snprintf(text, sizeof text, "probing %s: %d hosts, %.1f s", range.c_str(), listener.Found(), seconds);
    return std::string(text);
  });
  if (out.ErrIsTerminal()) progress.Start();
  // A reader that leaves between two answers ends the sweep then, not at
  // the next answer's write.
  std::atomic<bool> readerGone{false};
  std::jthread watcher([&](std::stop_token done) {
    while (SleepUnlessStopped(done, 100))
      if (out.ReaderGone()) {
        readerGone = true;
        stop.request_stop();
        return;
      }
  });
  const auto started = std::chrono::steady_clock::now();
  const discovery::SweepEnd end = out.Closed() ? discovery::SweepEnd::kStopped
                                               : discovery::SweepSubnet(request, listener, stop.get_token());
  watcher.request_stop();
  watcher.join();
  progress.Stop();
  // Gone meanwhile, or since the last look: the reader has what it wanted.
  if (out.Closed() || readerGone || out.ReaderGone()) return kExitDone;
  if (out.Failed()) {
    out.Message("cannot write the results");
    return kExitRefused;
  }

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char summary[200];
  std::snprintf(summary, sizeof summary, "%d hosts found, %d addresses asked, %.2f s, %s", listener.Found(), count,
                seconds, EngineName(engine));
  if (context.interrupt.stop_requested()) {
    out.Message(std::string("interrupted: ") + summary);
    return kExitInterrupted;
  }
  out.Message(summary);
  int status = kExitDone;
  if (end == discovery::SweepEnd::kCutShort) {
    out.Message("the link stayed down: the sweep ended before every address was asked");
    status = kExitRefused;
  }
  if (arguments.Has("save")) {
    std::string file = arguments.Value("save").value_or("");
    if (file.empty()) file = hostlist::kHostFileName;
    const platform::Status saved = hostlist::SaveHostFile(FileArgument(file), listener.WindowRows());
    if (!saved.ok())
      return SystemError(out, "cannot save the host file " + file + ": " + ReasonText(saved), platform::IsAccessDenied(saved));
  }
  return status;
}

}  // namespace cli
