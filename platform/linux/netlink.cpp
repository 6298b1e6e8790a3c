// The NETLINK_ROUTE question/answer and table dumps (see netlink.h).

#include "platform/linux/netlink.h"
#include "platform/posix/owned_fd.h"

#include <arpa/inet.h>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::linux_net {

// A socket that cannot be opened is not reported here: m_fd stays invalid and every later question
// returns null from Exchange.
NetlinkQuery::NetlinkQuery() {
  m_fd = posix::OwnedFd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
  if (m_fd.valid()) {
    // 200,000 microseconds, so each recv waits at most 0.2 seconds.
    timeval timeout{0, 200000};  // the kernel answers at once; never hang a sweep on it
    setsockopt(m_fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
}

// Takes the address in host byte order and sends it in network order as the request's single
// attribute. As with Exchange, the result points into m_buffer and lasts only until the next
// question.
const nlmsghdr* NetlinkQuery::Ask(uint16_t type, const void* body, size_t bodySize,
                                  uint16_t attrType, uint32_t address) {
  const uint32_t value = htonl(address);
  return Exchange(type, body, bodySize, attrType, &value);
}

const nlmsghdr* NetlinkQuery::Ask(uint16_t type, const void* body, size_t bodySize) {
  return Exchange(type, body, bodySize, 0, nullptr);
}

// Sends one request and returns the first message that carries its sequence number. Null means an
// invalid socket, an oversized body, a failed send or no answer in time. The message may just as
// well be an NLMSG_ERROR, so callers check its type and length before they read the body.
const nlmsghdr* NetlinkQuery::Exchange(uint16_t type, const void* body, size_t bodySize, uint16_t attrType,
                                       const uint32_t* value, uint16_t flags) {
  if (!m_fd.valid() || bodySize > kMaxBody) return nullptr;
  // Header, body and attribute, each at netlink alignment.
  alignas(nlmsghdr) char request[NLMSG_SPACE(kMaxBody) + RTA_SPACE(sizeof(uint32_t))] = {};
  auto* header = reinterpret_cast<nlmsghdr*>(request);
  // The body is counted with its padding, so that an attribute can follow at an aligned offset.
  // For a 12-byte ndmsg this gives 16 + 12 = 28, and a four-byte attribute adds 8 for a total of
  // 36.
  header->nlmsg_len = NLMSG_LENGTH(NLMSG_ALIGN(bodySize));
  header->nlmsg_type = type;
  header->nlmsg_flags = static_cast<uint16_t>(NLM_F_REQUEST | flags);
  // A new number for each request lets the loop below tell this answer from one that arrived after
  // an earlier request had timed out.
  header->nlmsg_seq = ++m_seq;
  std::memcpy(NLMSG_DATA(header), body, bodySize);
  if (value != nullptr) {
    auto* attr = reinterpret_cast<rtattr*>(request + NLMSG_LENGTH(NLMSG_ALIGN(bodySize)));
    attr->rta_len = RTA_LENGTH(sizeof(uint32_t));
    attr->rta_type = attrType;
    std::memcpy(RTA_DATA(attr), value, sizeof *value);
    header->nlmsg_len += RTA_LENGTH(sizeof(uint32_t));
  }
  if (send(m_fd.get(), request, header->nlmsg_len, 0) < 0) return nullptr;

  for (;;) {
    ssize_t got = recv(m_fd.get(), m_buffer, sizeof m_buffer, 0);
    // The receive timeout ends here too, as recv then returns -1.
    if (got <= 0) return nullptr;
    auto length = static_cast<unsigned>(got);
    for (auto* msg = reinterpret_cast<nlmsghdr*>(m_buffer); NLMSG_OK(msg, length);
         msg = NLMSG_NEXT(msg, length)) {
      if (msg->nlmsg_seq == m_seq) return msg;  // others are late answers to earlier requests
    }
  }
}

// Returns a default Neighbour when the kernel has no entry or does not answer; the two look alike
// to the caller.
Neighbour NetlinkQuery::AskNeighbour(uint32_t address, int ifindex) {
  ndmsg request{};
  request.ndm_family = AF_INET;
  request.ndm_ifindex = ifindex;
  const nlmsghdr* msg = Ask(RTM_GETNEIGH, &request, sizeof request, NDA_DST, address);
  if (msg == nullptr || msg->nlmsg_type != RTM_NEWNEIGH) return {};  // no entry
  return ParseNeighbour(msg);
}

// Succeeds only when the kernel confirms the removal; silence, a reply of another kind and a
// kernel error each become a failure.
Status NetlinkQuery::DeleteNeighbour(uint32_t address, int ifindex) {
  ndmsg request{};
  request.ndm_family = AF_INET;
  request.ndm_ifindex = ifindex;
  const uint32_t value = htonl(address);
  // Acknowledged, so success is a reply too and never waits for the timeout.
  const nlmsghdr* msg = Exchange(RTM_DELNEIGH, &request, sizeof request, NDA_DST, &value, NLM_F_ACK);
  if (msg == nullptr) return Status::Failure("RTM_DELNEIGH", "no reply");
  // An acknowledgement is an NLMSG_ERROR message whose error is 0, so this type is the expected
  // one for success as well.
  if (msg->nlmsg_type != NLMSG_ERROR || msg->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)))
    return Status::Failure("RTM_DELNEIGH", "unexpected reply");
  // The kernel sends errno values negated: -2 becomes 2, ENOENT.
  const int error = -static_cast<const nlmsgerr*>(NLMSG_DATA(msg))->error;
  return error == 0 ? Status() : Status::FromErrno("RTM_DELNEIGH", error);
}

// An empty result means that the kernel gave no usable answer, which differs from flags of 0.
// LocalLinks::ReadCarrier relies on this and takes an unanswered link as carrying.
std::optional<unsigned> NetlinkQuery::AskLinkFlags(int ifindex) {
  ifinfomsg request{};
  request.ifi_family = AF_UNSPEC;
  request.ifi_index = ifindex;
  const nlmsghdr* msg = Ask(RTM_GETLINK, &request, sizeof request);
  if (msg == nullptr || msg->nlmsg_type != RTM_NEWLINK || msg->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg)))
    return std::nullopt;
  const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(msg));
  // Flags of another link must not pass for those of the one asked about.
  if (info->ifi_index != ifindex) return std::nullopt;
  return info->ifi_flags;
}

// Decodes one neighbour message, from a single answer or from a dump. The state is set only for an
// RTM_NEWNEIGH with an IPv4 address; otherwise it keeps its default, though address or mac may
// already be filled in, so callers go by the state.
Neighbour ParseNeighbour(const nlmsghdr* msg) {
  constexpr uint16_t kValidStates = NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE | NUD_PERMANENT | NUD_NOARP;
  Neighbour neighbour;
  if (msg->nlmsg_len < NLMSG_LENGTH(sizeof(ndmsg))) return neighbour;
  auto* nd = static_cast<const ndmsg*>(NLMSG_DATA(msg));
  if (nd->ndm_family != AF_INET) return neighbour;
  bool haveMac = false, haveAddress = false;
  // What follows the ndmsg is attributes; the length check above keeps this from going negative.
  int length = static_cast<int>(msg->nlmsg_len) - static_cast<int>(NLMSG_LENGTH(sizeof(ndmsg)));
  for (auto* attr = reinterpret_cast<const rtattr*>(reinterpret_cast<const char*>(nd) +
                                                   NLMSG_ALIGN(sizeof(ndmsg)));
       RTA_OK(attr, length); attr = RTA_NEXT(attr, length)) {
    // The exact size guards the copy. The address is kept in host byte order, the form that
    // AskNeighbour and DeleteNeighbour take.
    if (attr->rta_type == NDA_DST && RTA_PAYLOAD(attr) == 4) {
      std::memcpy(&neighbour.address, RTA_DATA(attr), 4);
      neighbour.address = ntohl(neighbour.address);
      haveAddress = true;
    } else if (attr->rta_type == NDA_LLADDR && RTA_PAYLOAD(attr) == 6) {
      // A hardware address of another length is passed over, and without haveMac the entry cannot
      // become kValid.
      std::memcpy(neighbour.mac.data(), RTA_DATA(attr), 6);
      haveMac = true;
    } else if (attr->rta_type == NDA_CACHEINFO && RTA_PAYLOAD(attr) >= sizeof(nda_cacheinfo)) {
      nda_cacheinfo info;
      std::memcpy(&info, RTA_DATA(attr), sizeof info);
      // In clock ticks (USER_HZ).
      static const long ticksPerSecond = sysconf(_SC_CLK_TCK);
      // An age, not a point in time: 250 ticks at 100 per second are 2,500,000,000 ns ago.
      // Widening before the multiplication keeps the product from overflowing 32 bits.
      if (ticksPerSecond > 0)
        neighbour.confirmedAgoNs = static_cast<int64_t>(info.ndm_confirmed) * 1'000'000'000 / ticksPerSecond;
    }
  }
  if (!haveAddress || msg->nlmsg_type != RTM_NEWNEIGH) return neighbour;
  // A usable state counts only together with a MAC. An entry in such a state without one matches
  // none of the branches below and keeps the default state.
  if ((nd->ndm_state & kValidStates) != 0 && haveMac) {
    neighbour.state = NeighbourState::kValid;
    // In these three states the MAC is still in use, but its confirmation has run out.
    neighbour.stale = (nd->ndm_state & (NUD_STALE | NUD_DELAY | NUD_PROBE)) != 0;
    // These entries are not subject to the kernel's reachability checks, and ConfirmedSince
    // refuses them as proof.
    neighbour.permanent = (nd->ndm_state & (NUD_PERMANENT | NUD_NOARP)) != 0;
  } else if ((nd->ndm_state & NUD_FAILED) != 0) {
    neighbour.state = NeighbourState::kFailed;
  } else if ((nd->ndm_state & NUD_INCOMPLETE) != 0) {
    neighbour.state = NeighbourState::kResolving;
  }
  return neighbour;
}

namespace {

// Serves only the error texts of DumpOnce.
const char* RequestName(uint16_t type) {
  switch (type) {
    case RTM_GETLINK: return "RTM_GETLINK";
    case RTM_GETADDR: return "RTM_GETADDR";
    case RTM_GETROUTE: return "RTM_GETROUTE";
    case RTM_GETNEIGHTBL: return "RTM_GETNEIGHTBL";
    case RTM_GETNEIGH: return "RTM_GETNEIGH";
    default: return "NETLINK_ROUTE dump";
  }
}

// One dump; `interrupted` tells whether the table changed under it.
Status DumpOnce(uint16_t type, unsigned char family, uint32_t seq,
                const std::function<void(const nlmsghdr&)>& onMessage, bool& interrupted) {
  // A socket of its own for each pass, closed on every return, so unread replies of one pass
  // cannot reach the next.
  posix::OwnedFd sock(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
  if (!sock.valid()) return Status::FromErrno("socket(AF_NETLINK)", errno);

  struct {
    nlmsghdr header;
    // ifinfomsg, ifaddrmsg, rtmsg and ndtmsg all start with the family byte;
    // the largest one sizes the request.
    ifinfomsg body;
  } request{};
  // RTM_GETROUTE and RTM_GETNEIGH both take the last size. A type with a longer body than
  // ifinfomsg would need a larger request struct as well.
  size_t bodySize = type == RTM_GETLINK      ? sizeof(ifinfomsg)
                    : type == RTM_GETADDR     ? sizeof(ifaddrmsg)
                    : type == RTM_GETNEIGHTBL ? sizeof(ndtmsg)
                                              : sizeof(rtmsg);
  request.header.nlmsg_len = static_cast<uint32_t>(NLMSG_LENGTH(bodySize));
  request.header.nlmsg_type = type;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = seq;
  request.body.ifi_family = family;

  sockaddr_nl kernel{};
  // nl_pid stays 0, which addresses the kernel.
  kernel.nl_family = AF_NETLINK;
  if (sendto(sock.get(), &request, request.header.nlmsg_len, 0,
             reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) < 0) {
    return Status::FromErrno("sendto(NETLINK_ROUTE)", errno);
  }

  // Set once and never cleared during the pass: one marked message makes the whole dump
  // inconsistent.
  interrupted = false;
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
    ssize_t got = recvmsg(sock.get(), &msg, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Status::FromErrno("recvmsg(NETLINK_ROUTE)", errno);
    }
    // The bytes cut off are gone and could hold whole entries, so the dump fails rather than
    // return a list with gaps.
    if (msg.msg_flags & MSG_TRUNC) return Status::Failure("recvmsg(NETLINK_ROUTE)", "reply truncated");
    // Only the kernel's answers to this request count.
    if (from.nl_pid != 0) continue;

    size_t left = static_cast<size_t>(got);
    for (auto* h = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
      if (h->nlmsg_seq != seq) continue;
      // Tested before the type, because the closing NLMSG_DONE can carry this flag too and returns
      // on the next line.
      if (h->nlmsg_flags & NLM_F_DUMP_INTR) interrupted = true;
      // The only successful way out; another recvmsg after it would wait for a message that does
      // not come.
      if (h->nlmsg_type == NLMSG_DONE) return Status();
      if (h->nlmsg_type == NLMSG_ERROR) {
        const auto* err = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
        // The error field may be read only once the message is known to be long enough to hold it.
        if (h->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr))) {
          return Status::Failure("recvmsg(NETLINK_ROUTE)", "short error reply");
        }
        return Status::FromErrno(RequestName(type), -err->error);
      }
      // Handed on as it arrives, before it is known whether the pass stays consistent; that is why
      // NetlinkDump needs a reset. The message lies in the local buffer, so the callback must copy
      // what it keeps.
      onMessage(*h);
    }
  }
}

}  // namespace

// Runs passes of DumpOnce until one completes without the table changing under it. `reset` is
// called before each pass, the first included, and must drop whatever `onMessage` gathered.
Status NetlinkDump(uint16_t type, unsigned char family, const std::function<void()>& reset,
                   const std::function<void(const nlmsghdr&)>& onMessage) {
  constexpr int kAttempts = 5;
  for (int attempt = 0;; ++attempt) {
    reset();
    bool interrupted = false;
    Status status = DumpOnce(type, family, static_cast<uint32_t>(attempt + 1), onMessage, interrupted);
    // Errors are returned at once; only an interrupted pass is repeated. The fifth pass is final:
    // its entries stand and its status is returned even if the table changed again, so a busy
    // table cannot keep the caller here forever.
    if (!status.ok() || !interrupted || attempt + 1 == kAttempts) return status;
  }
}

}  // namespace platform::linux_net

namespace platform::linux_net {
namespace {

// Reads an NDTA_PARMS nest: the link it is for (0: the defaults), and over
// `timings` what it holds.
int ReadTimings(const rtattr* nest, NeighbourTimings& timings) {
  // Remains 0 when the nest names no link, which marks the table's defaults.
  int ifindex = 0;
  int length = static_cast<int>(RTA_PAYLOAD(nest));
  // Both readers copy with memcpy: netlink aligns attributes to 4 bytes only, too little for a
  // uint64_t. This one also turns milliseconds into nanoseconds, 30,000 into 30,000,000,000.
  auto milliseconds = [](const rtattr* a) {
    uint64_t v;
    std::memcpy(&v, RTA_DATA(a), sizeof v);
    return static_cast<int64_t>(v) * 1'000'000;
  };
  auto u32 = [](const rtattr* a) {
    uint32_t v;
    std::memcpy(&v, RTA_DATA(a), sizeof v);
    return v;
  };
  for (auto* attr = static_cast<const rtattr*>(RTA_DATA(nest)); RTA_OK(attr, length);
       attr = RTA_NEXT(attr, length)) {
    // The readers above copy 8 or 4 bytes without checking, so each case tests the payload size
    // first. A value of another size leaves the field as it was.
    const bool is64 = RTA_PAYLOAD(attr) == 8, is32 = RTA_PAYLOAD(attr) == 4;
    switch (attr->rta_type) {
      case NDTPA_IFINDEX: if (is32) ifindex = static_cast<int>(u32(attr)); break;
      case NDTPA_REACHABLE_TIME: if (is64) timings.reachableNs = milliseconds(attr); break;
      case NDTPA_DELAY_PROBE_TIME: if (is64) timings.delayProbeNs = milliseconds(attr); break;
      case NDTPA_RETRANS_TIME: if (is64) timings.retransNs = milliseconds(attr); break;
      case NDTPA_UCAST_PROBES: if (is32) timings.unicastProbes = u32(attr); break;
      case NDTPA_MCAST_PROBES: if (is32) timings.broadcastProbes = u32(attr); break;
      default: break;
    }
  }
  return ifindex;
}

}  // namespace

// The reset is empty, so when a changing table makes NetlinkDump start over, onEntry sees entries
// again. Callers must cope with repeats, for instance by keying on the address and link.
Status DumpNeighbours(const std::function<void(const Neighbour&)>& onEntry) {
  // The request's ndmsg is as long as an rtmsg and starts with the family too.
  return NetlinkDump(RTM_GETNEIGH, AF_INET, [] {}, [&](const nlmsghdr& msg) { onEntry(ParseNeighbour(&msg)); });
}

// Reads the IPv4 neighbour table's limit, entry count and timings, using those of link `ifindex`
// where the kernel lists them and the defaults otherwise. `table` is written only on success.
Status ReadNeighbourTable(int ifindex, NeighbourTable& table) {
  NeighbourTable read;
  NeighbourTimings link;
  bool haveLink = false;
  Status status = NetlinkDump(
      RTM_GETNEIGHTBL, AF_INET,
      [&] {
        // Both go back together: timings found in an abandoned pass must not survive into the
        // next.
        read = NeighbourTable{};
        haveLink = false;
      },
      [&](const nlmsghdr& msg) {
        if (msg.nlmsg_type != RTM_NEWNEIGHTBL || msg.nlmsg_len < NLMSG_LENGTH(sizeof(ndtmsg))) return;
        const auto* body = static_cast<const ndtmsg*>(NLMSG_DATA(&msg));
        if (body->ndtm_family != AF_INET) return;
        int length = static_cast<int>(msg.nlmsg_len) - static_cast<int>(NLMSG_LENGTH(sizeof(ndtmsg)));
        // The values may be spread over several messages, so each one adds what it has to `read`
        // instead of replacing it.
        for (auto* attr = reinterpret_cast<const rtattr*>(reinterpret_cast<const char*>(body) +
                                                         NLMSG_ALIGN(sizeof(ndtmsg)));
             RTA_OK(attr, length); attr = RTA_NEXT(attr, length)) {
          if (attr->rta_type == NDTA_THRESH3 && RTA_PAYLOAD(attr) == 4) {
            std::memcpy(&read.hardLimit, RTA_DATA(attr), 4);
          } else if (attr->rta_type == NDTA_CONFIG && RTA_PAYLOAD(attr) >= sizeof(ndt_config)) {
            ndt_config config;
            std::memcpy(&config, RTA_DATA(attr), sizeof config);
            read.entries = config.ndtc_entries;
          } else if (attr->rta_type == NDTA_PARMS) {
            // A fresh object for each nest, so values of one link do not leak into another's.
            NeighbourTimings timings;
            const int of = ReadTimings(attr, timings);
            if (of == 0) read.timings = timings;
            // Index 0 means the defaults, which the line above has already stored; asking for link
            // 0 therefore yields just those.
            if (of == ifindex && of != 0) {
              link = timings;
              haveLink = true;
            }
          }
        }
      });
  if (!status.ok()) return status;
  // Chosen after the dump, so it does not matter whether the defaults or the link's nest came
  // first. The link's timings replace the defaults as a whole, not field by field.
  if (haveLink) read.timings = link;
  table = read;
  return status;
}

}  // namespace platform::linux_net
