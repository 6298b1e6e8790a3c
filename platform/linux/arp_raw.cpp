// The raw ARP engine: requests built by hand on the packet socket opened at
// start-up, replies read from it and checked against the link and address
// they were asked from. Pacing and retries are the sweep's.

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/arp_frame.h"
#include "platform/linux/arp_linux.h"

namespace platform::linux_arp {
namespace {

// An answer may take up to 1.25 s after the first request: power-saving
// Wi-Fi clients, busy switches and rate-limited hosts are that slow. Silent
// addresses get three requests while the LAN loses nothing; once a host
// answers only a repeat, six (at 10 % loss each way a round fails 19 % of
// the time, so six miss one host in 20,000). Tuned with bench/run.
const ArpSchedule kSchedule{
    .retries = {150'000'000, 400'000'000},
    .lossRetries = {100'000'000, 250'000'000, 450'000'000, 700'000'000, 1'000'000'000},
    .giveUp = 1'260'000'000,
    .ratePerSecond = 6000,
    .burst = 32,
    .maxPending = 16384,
    .window = 16384,
};

class RawArpIo final : public LinkArpIo {
 public:
  explicit RawArpIo(int fd) : m_fd(fd) {
    Drain();
  }

  const ArpSchedule& Schedule() const override { return kSchedule; }
  Sent Send(uint32_t target) override;
  void Collect(int64_t deadline, std::vector<ArpReport>& reports) override;

 private:
  void Drain();
  void Receive(std::vector<ArpReport>& reports);

  const int m_fd;
};

void RawArpIo::Drain() {
  // Replies queued while no sweep ran answer nothing we asked.
  std::array<uint8_t, 256> frame;
  while (recv(m_fd, frame.data(), frame.size(), MSG_DONTWAIT) > 0) {
  }
}

ArpIo::Sent RawArpIo::Send(uint32_t target) {
  int ifindex = 0;
  uint32_t source = 0;
  if (!m_links.Route(target, ifindex, source)) return Sent::kFailed;
  // Sent without carrier, the request would leave for nowhere without an error.
  if (!m_links.Carries(ifindex)) return Sent::kLinkDown;
  const ArpPayload payload = BuildArpRequest(m_links.MacOf(ifindex), source, target);
  sockaddr_ll to{};
  to.sll_family = AF_PACKET;
  to.sll_protocol = htons(ETH_P_ARP);
  to.sll_ifindex = ifindex;
  to.sll_halen = 6;
  std::memset(to.sll_addr, 0xFF, 6);
  ssize_t sent = sendto(m_fd, payload.data(), payload.size(), MSG_DONTWAIT,
                        reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (sent == static_cast<ssize_t>(payload.size())) return Sent::kSent;
  return SendErrorKind(errno);
}

void RawArpIo::Receive(std::vector<ArpReport>& reports) {
  for (;;) {
    ArpPayload frame;
    sockaddr_ll from{};
    socklen_t fromLength = sizeof from;
    ssize_t got = recvfrom(m_fd, frame.data(), frame.size(), MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got < 0) return;
    ArpReply reply;
    if (!ParseArpReply(std::span(frame.data(), static_cast<size_t>(got)), reply)) continue;
    // Replies to someone else's request, or from a link we did not ask on.
    int ifindex = 0;
    uint32_t source = 0;
    if (!m_links.Route(reply.senderIp, ifindex, source) || from.sll_ifindex != ifindex ||
        reply.targetIp != source)
      continue;
    reports.push_back({reply.senderIp, true, reply.senderMac});
  }
}

void RawArpIo::Collect(int64_t deadline, std::vector<ArpReport>& reports) {
  Receive(reports);
  if (!reports.empty()) return;
  int64_t waitNs = std::max<int64_t>(0, deadline - MonotonicNs());
  if (waitNs == 0) return;
  pollfd pfd{m_fd, POLLIN, 0};
  timespec timeout{static_cast<time_t>(waitNs / 1'000'000'000), static_cast<long>(waitNs % 1'000'000'000)};
  if (ppoll(&pfd, 1, &timeout, nullptr) > 0) Receive(reports);
}

}  // namespace

const ArpSchedule& RawArpSchedule() { return kSchedule; }

std::unique_ptr<ArpIo> CreateRawIo(int fd) { return std::make_unique<RawArpIo>(fd); }

}  // namespace platform::linux_arp
