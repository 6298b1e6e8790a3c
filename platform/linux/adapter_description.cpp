// The adapter's description and wireless flag from sysfs and pci.ids, every
// path taken under a root directory so a fake tree can stand in for the
// system's.

#include "platform/linux/adapter_description.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace platform::linux_net {
namespace {

std::string ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string HwAddressText(const std::vector<uint8_t>& bytes) {
  std::string text;
  char pair[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(pair, sizeof pair, i == 0 ? "%02x" : ":%02x", bytes[i]);
    text += pair;
  }
  return text;
}

// `root` with exactly one trailing slash, so paths below it can be appended.
std::string RootPrefix(const std::string& root) {
  return root.empty() || root.back() != '/' ? root + "/" : root;
}

// The sysfs folder of `link`, or "" when sysfs shows another namespace's
// adapter under that name (a thread that entered a namespace sees the sysfs
// of the namespace that mounted it). A name with '/' or a leading '.' would
// lead outside sysfs's net folder, so it never has one.
std::string SysfsFolder(const Link& link, const std::string& root) {
  if (link.name.empty() || link.name.find('/') != std::string::npos || link.name[0] == '.') return "";
  std::string folder = root + "sys/class/net/" + link.name;
  if (ReadLine(folder + "/ifindex") != std::to_string(link.index)) return "";
  if (ReadLine(folder + "/address") != HwAddressText(link.hwAddress)) return "";
  return folder;
}

bool IsWireless(const std::string& folder) {
  if (folder.empty()) return false;
  if (Exists(folder + "/wireless") || Exists(folder + "/phy80211")) return true;
  std::ifstream uevent(folder + "/uevent");
  for (std::string line; std::getline(uevent, line);) {
    if (line == "DEVTYPE=wlan") return true;
  }
  return false;
}

// Looks up a PCI device's name in pci.ids, where the system has that file.
// Only the first file found is read: a system keeps its list in one of the two.
std::string PciModelName(const std::string& root, const std::string& vendorHex,
                         const std::string& deviceHex) {
  for (const char* path : {"usr/share/misc/pci.ids", "usr/share/hwdata/pci.ids"}) {
    std::ifstream ids(root + path);
    if (!ids) continue;
    bool inVendor = false;
    for (std::string line; std::getline(ids, line);) {
      if (line.empty() || line[0] == '#') continue;
      if (line[0] != '\t') {
        if (inVendor) return "";
        inVendor = line.compare(0, 4, vendorHex) == 0 && line.size() > 4 && line[4] == ' ';
        continue;
      }
      // Device lines have one tab; subsystem lines (two tabs) are skipped.
      if (inVendor && line.size() > 7 && line[1] != '\t' && line.compare(1, 4, deviceHex) == 0 &&
          line[5] == ' ') {
        size_t start = line.find_first_not_of(' ', 5);
        return start == std::string::npos ? "" : line.substr(start);
      }
    }
    return "";
  }
  return "";
}

std::string LowerHexId(const std::string& sysfsValue) {
  // sysfs writes "0x8086"; pci.ids keys are four lower-case digits.
  std::string id = sysfsValue.rfind("0x", 0) == 0 ? sysfsValue.substr(2) : sysfsValue;
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return id.size() == 4 ? id : "";
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LinkTarget(const std::string& path) {
  char target[4096];
  ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  if (n <= 0) return "";
  return std::string(target, static_cast<size_t>(n));
}

std::string Describe(const Link& link, const std::string& folder, const std::string& root) {
  if (!folder.empty()) {
    std::string device = folder + "/device";
    if (BaseName(LinkTarget(device + "/subsystem")) == "pci") {
      std::string vendor = LowerHexId(ReadLine(device + "/vendor"));
      std::string model = LowerHexId(ReadLine(device + "/device"));
      if (!vendor.empty() && !model.empty()) {
        std::string name = PciModelName(root, vendor, model);
        if (!name.empty()) return name;
      }
    }
    std::string driver = BaseName(LinkTarget(device + "/driver"));
    if (!driver.empty()) return driver;
  }
  if (!link.kind.empty()) return link.kind;
  return link.name;
}

}  // namespace

AdapterDescription DescribeAdapter(const Link& link, const std::string& root) {
  std::string prefix = RootPrefix(root);
  std::string folder = SysfsFolder(link, prefix);
  return {Describe(link, folder, prefix), IsWireless(folder)};
}

}  // namespace platform::linux_net
