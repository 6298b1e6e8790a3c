// tolvane-cli list: a host file's records in file order, with each MAC's
// vendor unless --no-vendor. The file is read, never created: a missing one
// is an error here, not an empty list.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli/host_rows.h"
#include "cli/system_text.h"
#include "cli/usage.h"
#include "cli/vendor_column.h"
#include "hostlist/host_file.h"

namespace cli {
namespace {

constexpr auto kListOptions = std::to_array<OptionSpec>(
    {{"json", 0, OptionSpec::kNone}, {"csv", 0, OptionSpec::kNone}, {"no-vendor", 0, OptionSpec::kNone}});

}  // namespace

int RunList(const std::vector<std::string>& args, const CliContext& context) {
  Output out(context.console);
  Arguments arguments;
  if (auto end = ParseCommandLine(out, args, kListOptions, kListUsage, arguments)) return *end;
  const std::optional<Format> format = FormatOption(out, arguments, kListUsage);
  if (!format) return kExitUsage;
  if (arguments.Operands().size() > 1) return UsageError(out, "list takes one FILE at most", kListUsage);
  const std::string file = arguments.Operands().empty() ? hostlist::kHostFileName : arguments.Operands()[0];

  const bool withVendor = !arguments.Has("no-vendor");
  VendorColumn vendors(out, context.loadVendorTable);
  if (withVendor) vendors.Prefetch();
  std::vector<hostlist::HostEntry> rows;
  const hostlist::LoadResult read = hostlist::ReadHostFile(FileArgument(file), rows);
  if (read.tooLarge()) {
    out.Message("cannot read the host file " + file + ": larger than a host file can be");
    return kExitRefused;
  }
  if (!read.status.ok())
    return SystemError(out, "cannot read the host file " + file + ": " + ReasonText(read.status),
                       platform::IsAccessDenied(read.status));
  if (const std::string header = HostHeaderLine(*format, withVendor); !header.empty()) out.Line(header);
  for (const hostlist::HostEntry& row : rows) {
    if (context.interrupt.stop_requested()) break;
    out.Line(HostRowLine(*format, row, withVendor ? std::optional(vendors.ForText(row.mac)) : std::nullopt));
    if (out.Closed() || out.Failed()) break;
  }
  const int status = FinishListing(out, "the records");
  // Ctrl+C or a request to end: the listing may be cut, and a script must know.
  if (status == kExitDone && context.interrupt.stop_requested() && !out.Closed()) {
    out.Message("interrupted");
    return kExitInterrupted;
  }
  return status;
}

}  // namespace cli
