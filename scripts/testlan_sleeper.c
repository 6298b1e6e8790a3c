/* A sleeping host for scripts/testlan: the LAN made with --sleepers gives
 * each sleeper's link the NOARP flag, so it answers no ARP, and runs this
 * program on it. It wakes the host the way a network card does: on a frame
 * whose payload holds six 0xFF bytes and then the link's own MAC sixteen
 * times, anywhere in the payload of an IPv4/UDP datagram to any port and
 * any address that reaches the link. After a set time it clears NOARP, so
 * the host answers ARP from then on, and exits.
 *
 *   testlan_sleeper LINK WAKE_AFTER_MS MISSED
 *
 * MISSED wake-ups are ignored first, as a card renegotiating its link
 * misses them. The program opens its socket and then goes to the
 * background (the parent exits 0), so the caller knows no wake-up is lost
 * once it returns. Test fixture only: it runs inside the test LAN's
 * namespace and testlan down ends it.
 */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "testlan_daemon.h"

#define MAGIC_LEN (6 + 16 * 6)

static void die(const char *what, const char *link) {
  fprintf(stderr, "testlan_sleeper: %s %s: %s\n", what, link, strerror(errno));
  exit(1);
}

static long number(const char *text, long high, const char *what) {
  char *end;
  long value = strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 0 || value > high) {
    fprintf(stderr, "testlan_sleeper: %s must be 0..%ld, not '%s'\n", what, high, text);
    exit(2);
  }
  return value;
}

/* Whether `data` holds the wake-up pattern for `mac` anywhere. */
static int holds_wake_up(const unsigned char *data, size_t len, const unsigned char mac[6]) {
  for (size_t at = 0; at + MAGIC_LEN <= len; ++at) {
    size_t i = 0;
    while (i < 6 && data[at + i] == 0xFF) ++i;
    if (i < 6) continue;
    while (i < MAGIC_LEN && data[at + i] == mac[(i - 6) % 6]) ++i;
    if (i == MAGIC_LEN) return 1;
  }
  return 0;
}

/* The UDP payload of an IPv4 frame (without its Ethernet header), or NULL. */
static const unsigned char *udp_payload(const unsigned char *ip, size_t len, size_t *payload_len) {
  if (len < 20 || (ip[0] >> 4) != 4 || ip[9] != IPPROTO_UDP) return NULL;
  size_t ihl = (size_t)(ip[0] & 0x0F) * 4;
  size_t total = (size_t)ip[2] << 8 | ip[3];
  /* Only a first fragment carries the UDP header. */
  if ((((size_t)ip[6] << 8 | ip[7]) & 0x1FFF) != 0) return NULL;
  if (total > len) total = len;
  if (ihl < 20 || total < ihl + 8) return NULL;
  *payload_len = total - ihl - 8;
  return ip + ihl + 8;
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s LINK WAKE_AFTER_MS MISSED\n", argv[0]);
    return 2;
  }
  const char *link = argv[1];
  long wake_after_ms = number(argv[2], 600000, "WAKE_AFTER_MS");
  long missed = number(argv[3], 1000, "MISSED");

  unsigned ifindex = if_nametoindex(link);
  if (ifindex == 0) die("no link", link);
  int fd = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_IP));
  if (fd < 0) die("packet socket for", link);
  struct sockaddr_ll sll = {.sll_family = AF_PACKET, .sll_protocol = htons(ETH_P_IP), .sll_ifindex = (int)ifindex};
  if (bind(fd, (struct sockaddr *)&sll, sizeof sll) != 0) die("bind to", link);
  struct ifreq ifr;
  memset(&ifr, 0, sizeof ifr);
  snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", link);
  if (ioctl(fd, SIOCGIFHWADDR, &ifr) != 0) die("MAC of", link);
  unsigned char mac[6];
  memcpy(mac, ifr.ifr_hwaddr.sa_data, 6);

  /* The socket is open: from here on every wake-up is seen. */
  if (testlan_become_daemon() != 0) die("fork for", link);

  static unsigned char frame[65536];
  for (;;) {
    struct sockaddr_ll from;
    socklen_t from_len = sizeof from;
    ssize_t got = recvfrom(fd, frame, sizeof frame, 0, (struct sockaddr *)&from, &from_len);
    if (got < 0) {
      if (errno == EINTR || errno == ENETDOWN) continue;
      return 1;
    }
    /* A card sees what reaches it, not what it sends. */
    if (from.sll_pkttype == PACKET_OUTGOING) continue;
    size_t payload_len = 0;
    const unsigned char *payload = udp_payload(frame, (size_t)got, &payload_len);
    if (!payload || !holds_wake_up(payload, payload_len, mac)) continue;
    if (missed > 0) {
      --missed;
      continue;
    }
    break;
  }

  struct timespec nap = {.tv_sec = wake_after_ms / 1000, .tv_nsec = (wake_after_ms % 1000) * 1000000L};
  while (nanosleep(&nap, &nap) != 0 && errno == EINTR) {
  }
  if (ioctl(fd, SIOCGIFFLAGS, &ifr) != 0) return 1;
  ifr.ifr_flags &= ~IFF_NOARP;
  return ioctl(fd, SIOCSIFFLAGS, &ifr) == 0 ? 0 : 1;
}
