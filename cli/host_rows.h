#pragma once
// Host rows (an address and its MAC) as the command line prints them, the
// same for a sweep's answers and a host file's records: "ADDRESS<TAB>MAC",
// a JSON object, or CSV, with the MAC in the window's text form
// (00-1A-2B-3C-4D-5E); with a third column, "vendor", when one is given.

#include <optional>
#include <string>
#include <string_view>

#include "cli/formats.h"
#include "hostlist/host_record.h"

namespace cli {

// The CSV header, or "" for the other formats.
std::string HostHeaderLine(Format format, bool withVendor);
// One row; the texts are code page 936 bytes, as the host file holds them,
// the vendor UTF-8.
std::string HostRowLine(Format format, const hostlist::HostEntry& row, std::optional<std::string_view> vendor);

}  // namespace cli
