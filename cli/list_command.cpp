// tolvane-cli list: a host file's records in file order. The file is read,
// never created: a missing one is an error here, not an empty list.

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli/host_rows.h"
#include "cli/usage.h"
#include "hostlist/host_file.h"

namespace cli {
namespace {

const std::vector<OptionSpec> kListOptions = {
    {"json", 0, OptionSpec::kNone}, {"csv", 0, OptionSpec::kNone}, {"help", 'h', OptionSpec::kNone}};

}  // namespace

int RunList(const std::vector<std::string>& args, const CliContext& context) {
  Output out(context.console);
  Arguments arguments;
  std::string error;
  if (!arguments.Parse(args, kListOptions, error)) return UsageError(out, error, kListUsage);
  if (arguments.Has("help")) return ShowHelp(out, kListUsage);
  if (arguments.Has("json") && arguments.Has("csv")) return UsageError(out, "--json and --csv exclude each other", kListUsage);
  if (arguments.Operands().size() > 1) return UsageError(out, "list takes one FILE at most", kListUsage);
  const Format format = arguments.Has("json") ? Format::kJson : arguments.Has("csv") ? Format::kCsv : Format::kText;
  const std::string file = arguments.Operands().empty() ? hostlist::kHostFileName : arguments.Operands()[0];

  std::vector<hostlist::HostEntry> rows;
  const hostlist::LoadResult read = hostlist::ReadHostFile(file, rows);
  if (read.tooLarge()) {
    out.Message("cannot read the host file " + file + ": larger than a host file can be");
    return kExitRefused;
  }
  if (!read.status.ok())
    return SystemError(out, "cannot read the host file " + file + ": " + read.status.reason(),
                       platform::IsAccessDenied(read.status));
  if (const std::string header = HostHeaderLine(format); !header.empty()) out.Line(header);
  for (const hostlist::HostEntry& row : rows) {
    out.Line(HostRowLine(format, row));
    if (out.Closed() || out.Failed()) break;
  }
  out.Flush();
  if (out.Failed()) {
    out.Message("cannot write the records");
    return kExitRefused;
  }
  return kExitDone;
}

}  // namespace cli
