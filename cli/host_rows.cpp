// Host rows as the command line prints them (see host_rows.h).

#include "cli/host_rows.h"

#include "text/cp936.h"

namespace cli {
namespace {

bool IsAscii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Rows are nearly always ASCII, which 936 and UTF-8 spell alike: a full
// /16 file then costs no conversion at all.
std::string ToUtf8(const std::string& bytes936) { return IsAscii(bytes936) ? bytes936 : Cp936ToUtf8(bytes936); }

Fields HostFields(const hostlist::HostEntry& row, std::optional<std::string_view> vendor) {
  Fields fields{{"address", ToUtf8(row.address)}, {"mac", ToUtf8(row.mac)}};
  if (vendor) fields.emplace_back("vendor", std::string(*vendor));
  return fields;
}

}  // namespace

std::string HostHeaderLine(Format format, bool withVendor) {
  return HeaderLine(format, HostFields({}, withVendor ? std::optional<std::string_view>("") : std::nullopt));
}

std::string HostRowLine(Format format, const hostlist::HostEntry& row, std::optional<std::string_view> vendor) {
  return RecordLine(format, HostFields(row, vendor));
}

}  // namespace cli
