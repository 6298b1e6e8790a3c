#pragma once
// A vendor table from a folder holding the registry's CSV files, as
// Debian's ieee-data package installs them.

#include <filesystem>
#include <optional>

#include "mac_vendor/vendor_table.h"

namespace mac_vendor {

// The files of the four block sizes, in the order they are read.
inline constexpr const char* kIeeeCsvFiles[] = {"oui.csv", "mam.csv", "oui36.csv", "iab.csv"};

// The table of the files in `folder` that can be read; nullopt when none can.
std::optional<VendorTable> LoadIeeeCsvFolder(const std::filesystem::path& folder);

}  // namespace mac_vendor
