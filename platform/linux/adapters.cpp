// The adapter list on Linux. Links and IPv4 addresses come from two rtnetlink
// dumps on a socket of the calling thread's network namespace, so the list
// is that namespace's and the addresses keep the kernel's order. The
// description and the wireless flag come from sysfs, which shows the
// namespace that mounted it: an entry is used only when its index and
// hardware address match the link the kernel reported.

#include "platform/adapters.h"

#include <arpa/inet.h>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <cstdio>
#include <cctype>
#include <sys/stat.h>

namespace platform {
namespace {

struct Link {
  int index = 0;
  unsigned short arpType = 0;
  std::string name;
  std::vector<uint8_t> hwAddress;
  std::string kind;  // IFLA_INFO_KIND: veth, bridge, tun ...
};

class NetlinkSocket {
 public:
  NetlinkSocket() : m_fd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
  ~NetlinkSocket() {
    if (m_fd >= 0) close(m_fd);
  }
  NetlinkSocket(const NetlinkSocket&) = delete;
  NetlinkSocket& operator=(const NetlinkSocket&) = delete;
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

// Whether a dump has to be repeated because the set changed under it.
enum class DumpResult { kComplete, kInterrupted };

// Runs one dump request and hands every reply message to `onMessage`.
Status Dump(uint16_t type, unsigned char family, uint32_t seq,
            const std::function<void(const nlmsghdr&)>& onMessage, DumpResult& result) {
  NetlinkSocket sock;
  if (sock.fd() < 0) return Status::FromErrno("socket(AF_NETLINK)", errno);

  struct {
    nlmsghdr header;
    // ifinfomsg and ifaddrmsg both start with the family byte; the larger one sizes the request.
    ifinfomsg body;
  } request{};
  request.header.nlmsg_len = NLMSG_LENGTH(type == RTM_GETLINK ? sizeof(ifinfomsg) : sizeof(ifaddrmsg));
  request.header.nlmsg_type = type;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = seq;
  request.body.ifi_family = family;

  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(sock.fd(), &request, request.header.nlmsg_len, 0,
             reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) < 0) {
    return Status::FromErrno("sendto(NETLINK_ROUTE)", errno);
  }

  result = DumpResult::kComplete;
  // Larger than the kernel's dump chunks, so no reply is cut short.
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    sockaddr_nl from{};
    iovec iov{buffer.data(), buffer.size()};
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    ssize_t got = recvmsg(sock.fd(), &msg, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Status::FromErrno("recvmsg(NETLINK_ROUTE)", errno);
    }
    if (msg.msg_flags & MSG_TRUNC) return Status::Failure("recvmsg(NETLINK_ROUTE)", "reply truncated");
    // Only the kernel's answers to this request count.
    if (from.nl_pid != 0) continue;

    size_t left = static_cast<size_t>(got);
    for (auto* h = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
      if (h->nlmsg_seq != seq) continue;
      if (h->nlmsg_flags & NLM_F_DUMP_INTR) result = DumpResult::kInterrupted;
      if (h->nlmsg_type == NLMSG_DONE) return Status();
      if (h->nlmsg_type == NLMSG_ERROR) {
        const auto* err = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
        if (h->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr))) {
          return Status::Failure("recvmsg(NETLINK_ROUTE)", "short error reply");
        }
        return Status::FromErrno(type == RTM_GETLINK ? "RTM_GETLINK" : "RTM_GETADDR", -err->error);
      }
      onMessage(*h);
    }
  }
}

// Repeats a dump that the kernel marked as interrupted by a concurrent change.
Status DumpConsistent(uint16_t type, unsigned char family,
                      const std::function<void()>& reset,
                      const std::function<void(const nlmsghdr&)>& onMessage) {
  constexpr int kAttempts = 5;
  for (int attempt = 0;; ++attempt) {
    reset();
    DumpResult result = DumpResult::kComplete;
    Status status = Dump(type, family, static_cast<uint32_t>(attempt + 1), onMessage, result);
    if (!status.ok() || result == DumpResult::kComplete || attempt + 1 == kAttempts) return status;
  }
}

void ParseLink(const nlmsghdr& h, std::vector<Link>& links) {
  if (h.nlmsg_type != RTM_NEWLINK || h.nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg))) return;
  const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(&h));
  Link link;
  link.index = info->ifi_index;
  link.arpType = info->ifi_type;
  int len = static_cast<int>(IFLA_PAYLOAD(&h));
  for (const rtattr* a = IFLA_RTA(info); RTA_OK(a, len); a = RTA_NEXT(a, len)) {
    const auto* data = static_cast<const char*>(RTA_DATA(a));
    size_t size = RTA_PAYLOAD(a);
    switch (a->rta_type) {
      case IFLA_IFNAME:
        link.name.assign(data, strnlen(data, size));
        break;
      case IFLA_ADDRESS:
        link.hwAddress.assign(data, data + size);
        break;
      case IFLA_LINKINFO: {
        int nestedLen = static_cast<int>(size);
        for (const rtattr* n = static_cast<const rtattr*>(RTA_DATA(a)); RTA_OK(n, nestedLen);
             n = RTA_NEXT(n, nestedLen)) {
          if (n->rta_type != IFLA_INFO_KIND) continue;
          const auto* kind = static_cast<const char*>(RTA_DATA(n));
          link.kind.assign(kind, strnlen(kind, RTA_PAYLOAD(n)));
        }
        break;
      }
      default:
        break;
    }
  }
  links.push_back(std::move(link));
}

std::string PrefixToMask(unsigned prefix) {
  uint32_t bits = prefix == 0 ? 0 : ~uint32_t{0} << (32 - std::min(prefix, 32u));
  in_addr mask{htonl(bits)};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &mask, text, sizeof text);
  return text;
}

void ParseAddress(const nlmsghdr& h, std::map<int, std::vector<AdapterAddress>>& byIndex) {
  if (h.nlmsg_type != RTM_NEWADDR || h.nlmsg_len < NLMSG_LENGTH(sizeof(ifaddrmsg))) return;
  const auto* info = static_cast<const ifaddrmsg*>(NLMSG_DATA(&h));
  if (info->ifa_family != AF_INET) return;
  const void* local = nullptr;
  const void* address = nullptr;
  int len = static_cast<int>(IFA_PAYLOAD(&h));
  for (const rtattr* a = IFA_RTA(info); RTA_OK(a, len); a = RTA_NEXT(a, len)) {
    if (RTA_PAYLOAD(a) < sizeof(in_addr)) continue;
    if (a->rta_type == IFA_LOCAL) local = RTA_DATA(a);
    if (a->rta_type == IFA_ADDRESS) address = RTA_DATA(a);
  }
  // On point-to-point links IFA_ADDRESS is the peer; the adapter's own address is IFA_LOCAL.
  const void* own = local != nullptr ? local : address;
  if (own == nullptr) return;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, own, text, sizeof text);
  byIndex[static_cast<int>(info->ifa_index)].push_back({text, PrefixToMask(info->ifa_prefixlen)});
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
  std::vector<Link> links;
  Status status = DumpConsistent(
      RTM_GETLINK, AF_UNSPEC, [&] { links.clear(); },
      [&](const nlmsghdr& h) { ParseLink(h, links); });
  if (!status.ok()) return status;

  std::map<int, std::vector<AdapterAddress>> addresses;
  status = DumpConsistent(
      RTM_GETADDR, AF_INET, [&] { addresses.clear(); },
      [&](const nlmsghdr& h) { ParseAddress(h, addresses); });
  if (!status.ok()) return status;

  // The link dump follows the kernel's hash buckets, not index order.
  std::sort(links.begin(), links.end(), [](const Link& a, const Link& b) { return a.index < b.index; });
  for (const Link& link : links) {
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
