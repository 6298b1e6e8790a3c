// tolvane-cli adapters: what the window's adapter panel shows, for every
// adapter. Text and CSV give one line per IPv4 address; JSON one object
// per adapter with its addresses in an array.

#include <cstdint>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli/formats.h"
#include "cli/system_text.h"
#include "cli/usage.h"
#include "discovery/mac_text.h"
#include "platform/adapter_types.h"
#include "platform/adapters.h"

namespace cli {
namespace {

constexpr auto kAdaptersOptions =
    std::to_array<OptionSpec>({{"json", 0, OptionSpec::kNone}, {"csv", 0, OptionSpec::kNone}});

std::string TypeName(uint32_t type) {
  const char* name = platform::KnownAdapterTypeName(type);
  return name ? name : "type " + std::to_string(type);
}

Fields AdapterFields(const platform::AdapterInfo& adapter) {
  return {{"name", platform::ShownName(adapter)},
          {"description", adapter.description},
          {"mac", discovery::FormatMacText(adapter.mac)},
          {"type", TypeName(adapter.type)}};
}

}  // namespace

int RunAdapters(const std::vector<std::string>& args, const CliContext& context) {
  Output out(context.console);
  Arguments arguments;
  if (auto end = ParseCommandLine(out, args, kAdaptersOptions, kAdaptersUsage, arguments)) return *end;
  const std::optional<Format> optionalFormat = FormatOption(out, arguments, kAdaptersUsage);
  if (!optionalFormat) return kExitUsage;
  const Format format = *optionalFormat;
  if (!arguments.Operands().empty()) return UsageError(out, "adapters takes no operand", kAdaptersUsage);

  platform::AdapterList adapters;
  if (const platform::Status read = context.system.ReadAdapters(adapters); !read.ok())
    return SystemError(out, "cannot read the adapter list: " + StatusText(read), platform::IsAccessDenied(read));

  Fields header = AdapterFields({});
  header.push_back({"address", ""});
  header.push_back({"mask", ""});
  if (format == Format::kCsv) out.Line(HeaderLine(format, header));
  for (const platform::AdapterInfo& adapter : adapters) {
    if (format == Format::kJson) {
      std::string addresses = "[";
      for (const platform::AdapterAddress& entry : adapter.addresses) {
        if (addresses.size() > 1) addresses += ',';
        addresses += RecordLine(Format::kJson, {{"address", entry.address}, {"mask", entry.mask}});
      }
      out.Line(JsonObjectWith(AdapterFields(adapter), {{"addresses", addresses + "]"}}));
      continue;
    }
    for (const platform::AdapterAddress& entry : adapter.addresses) {
      Fields fields = AdapterFields(adapter);
      fields.push_back({"address", entry.address});
      fields.push_back({"mask", entry.mask});
      out.Line(RecordLine(format, fields));
    }
  }
  return FinishListing(out, "the adapter list");
}

}  // namespace cli
