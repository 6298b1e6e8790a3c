// Start-up privilege handling and the choice of ARP engine on Linux: the raw
// packet socket is opened once while the process may, every capability is
// dropped right after (but for root's file access, when root runs it), and
// each sweep uses the raw socket when there is one and the kernel's
// neighbour resolution otherwise.

#include <arpa/inet.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/if_ether.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "platform/linux/arp_linux.h"

namespace platform {
namespace {

std::atomic<int> g_rawSocket{-1};

// What root keeps: reading, writing and saving any file as root may (as a
// user of sudo expects of a host file), and nothing the packets need.
constexpr int kRootFileCapabilities[] = {CAP_CHOWN, CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

Status DropCapabilities() {
  prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct kept[_LINUX_CAPABILITY_U32S_3] = {};
  __user_cap_data_struct had[_LINUX_CAPABILITY_U32S_3] = {};
  // Only what the process has already: a program given capabilities of its
  // own, run by anyone else, keeps none of them.
  if (getuid() == 0 && geteuid() == 0 && syscall(SYS_capget, &header, had) == 0) {
    for (const int capability : kRootFileCapabilities) {
      const uint32_t bit = 1u << (capability % 32);
      __user_cap_data_struct& word = kept[capability / 32];
      word.effective |= had[capability / 32].effective & bit;
      word.permitted |= had[capability / 32].permitted & bit;
    }
  }
  header = {_LINUX_CAPABILITY_VERSION_3, 0};
  if (syscall(SYS_capset, &header, kept) != 0) return Status::FromErrno("capset", errno);
  return {};
}

}  // namespace

int linux_arp::RawArpSocket() { return g_rawSocket.load(); }

ArpIo::Sent linux_arp::SendErrorKind(int error) {
  switch (error) {
    case EAGAIN:
    case ENOBUFS:
    case ENOMEM:
    case EINTR: return ArpIo::Sent::kLater;
    case ENETDOWN:
    case ENETUNREACH:
    case ENXIO:
    case ENODEV: return ArpIo::Sent::kLinkDown;
    default: return ArpIo::Sent::kFailed;
  }
}

Status linux_arp::OpenRawArpSocket(int& fd) {
  fd = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_ARP));
  if (fd < 0) return Status::FromErrno("socket(AF_PACKET)", errno);
  // Only ARP replies (operation 2) reach the queue; requests on a busy LAN
  // would crowd out the answers.
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 6),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, 0xFFFF),
      BPF_STMT(BPF_RET | BPF_K, 0),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  if (setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) != 0) {
    int error = errno;
    close(fd);
    fd = -1;
    return Status::FromErrno("setsockopt(SO_ATTACH_FILTER)", error);
  }
  // Room for a burst of replies while the sweep's thread is busy; the forced
  // form works only with CAP_NET_ADMIN, the plain one is capped by the system.
  int bytes = 4 << 20;
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  return {};
}

Status linux_arp::OpenArpSocket() {
  if (g_rawSocket.load() >= 0) return {};
  int fd = -1;
  Status status = OpenRawArpSocket(fd);
  if (status.ok()) g_rawSocket.store(fd);
  return status;
}

void linux_arp::CloseArpSocket() {
  int fd = g_rawSocket.exchange(-1);
  if (fd >= 0) close(fd);
}

Status PrepareArp() {
  Status opened = linux_arp::OpenArpSocket();
  Status dropped = DropCapabilities();
  if (dropped.ok()) return opened;
  // Still privileged: give the socket back, so the kernel's resolution is
  // what runs and what the program says it runs.
  linux_arp::CloseArpSocket();
  return dropped;
}

Status DropPrivileges() { return DropCapabilities(); }

ArpEngine CurrentArpEngine() {
  return g_rawSocket.load() >= 0 ? ArpEngine::kRawSocket : ArpEngine::kKernelNeighbour;
}

bool IsFastArpEngine(ArpEngine engine) { return engine == ArpEngine::kRawSocket; }

std::string FastArpEngineAdvice(const std::string& program) {
  // The path as one shell word: quoted unless it is plain.
  const bool plain = !program.empty() && program.find_first_not_of(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-") == std::string::npos;
  std::string word = plain ? program : "'";
  if (!plain) {
    for (char c : program) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    word += "'";
  }
  return "sudo setcap cap_net_raw+ep " + word;
}

std::unique_ptr<ArpIo> CreateArpIo() { return CreateArpIo(CurrentArpEngine()); }

std::unique_ptr<ArpIo> CreateArpIo(ArpEngine engine) {
  int fd = g_rawSocket.load();
  if (engine == ArpEngine::kRawSocket && fd >= 0) return linux_arp::CreateRawIo(fd);
  return linux_arp::CreateNeighbourIo();
}

}  // namespace platform
