// The adapter list on Linux. Links and IPv4 addresses come from the interface
// snapshot of the calling thread's network namespace, so the list is that
// namespace's and the addresses keep the kernel's order. The
// description and the wireless flag come from sysfs, which shows the
// namespace that mounted it: an entry is used only when its index and
// hardware address match the link the kernel reported.

#include "platform/adapters.h"

#include <arpa/inet.h>
#include <linux/if_arp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>

#include "platform/linux/interfaces.h"

namespace platform {
namespace {

using linux_net::Link;

std::string PrefixToMask(unsigned prefix) {
  uint32_t bits = prefix == 0 ? 0 : ~uint32_t{0} << (32 - std::min(prefix, 32u));
  in_addr mask{htonl(bits)};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &mask, text, sizeof text);
  return text;
}

std::string DottedText(uint32_t hostOrder) {
  in_addr address{htonl(hostOrder)};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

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

// The sysfs folder of `link`, or "" when sysfs shows another namespace's
// adapter under that name (a thread that entered a namespace sees the sysfs
// of the namespace that mounted it).
std::string SysfsFolder(const Link& link) {
  if (link.name.empty() || link.name.find('/') != std::string::npos || link.name[0] == '.') return "";
  std::string folder = "/sys/class/net/" + link.name;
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
std::string PciModelName(const std::string& vendorHex, const std::string& deviceHex) {
  for (const char* path : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
    std::ifstream ids(path);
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

std::string Describe(const Link& link, const std::string& folder) {
  if (!folder.empty()) {
    std::string device = folder + "/device";
    if (BaseName(LinkTarget(device + "/subsystem")) == "pci") {
      std::string vendor = LowerHexId(ReadLine(device + "/vendor"));
      std::string model = LowerHexId(ReadLine(device + "/device"));
      if (!vendor.empty() && !model.empty()) {
        std::string name = PciModelName(vendor, model);
        if (!name.empty()) return name;
      }
    }
    std::string driver = BaseName(LinkTarget(device + "/driver"));
    if (!driver.empty()) return driver;
  }
  if (!link.kind.empty()) return link.kind;
  return link.name;
}

uint32_t TypeOf(const Link& link, bool wireless) {
  switch (link.arpType) {
    case ARPHRD_ETHER:
      return wireless ? kAdapterWireless : kAdapterEthernet;
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
      return kAdapterWireless;
    case ARPHRD_LOOPBACK:
      return kAdapterLoopback;
    case ARPHRD_PPP:
      return kAdapterPpp;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
    case ARPHRD_SLIP6:
    case ARPHRD_CSLIP6:
      return kAdapterSlip;
    case ARPHRD_IEEE802_TR:
      return kAdapterTokenRing;
    case ARPHRD_FDDI:
      return kAdapterFddi;
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case ARPHRD_IP6GRE:
    case ARPHRD_NONE:  // tun and wireguard
      return kAdapterTunnel;
    default:
      return kAdapterOther;
  }
}

}  // namespace

Status GetAdapters(AdapterList& out) {
  out.clear();
  linux_net::InterfaceSnapshot snapshot;
  Status status = linux_net::ReadInterfaces(snapshot);
  if (!status.ok()) return status;

  std::map<int, std::vector<AdapterAddress>> addresses;
  for (const linux_net::Ipv4Address& entry : snapshot.addresses)
    addresses[entry.index].push_back({DottedText(entry.address), PrefixToMask(entry.prefix)});

  for (const Link& link : snapshot.links) {
    if (link.arpType == ARPHRD_LOOPBACK) continue;
    std::string folder = SysfsFolder(link);
    AdapterInfo info;
    info.name = link.name;
    info.description = Describe(link, folder);
    std::copy_n(link.hwAddress.begin(), std::min<size_t>(link.hwAddress.size(), info.mac.size()),
                info.mac.begin());
    info.type = TypeOf(link, IsWireless(folder));
    auto found = addresses.find(link.index);
    if (found != addresses.end()) info.addresses = std::move(found->second);
    if (info.addresses.empty()) info.addresses.push_back({"0.0.0.0", "0.0.0.0"});
    out.push_back(std::move(info));
  }
  return Status();
}

}  // namespace platform
