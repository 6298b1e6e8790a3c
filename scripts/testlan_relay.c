/* Delay relay for scripts/testlan: the kernel here has no netem, so a LAN
 * made with --delay puts this program between the scanner's link and the
 * responders' link. It copies every frame that arrives on one link to the
 * other after a fixed delay, first in first out in each direction.
 *
 *   testlan_relay DELAY_MS LINK_A LINK_B
 *
 * It opens both links and then goes to the background (the parent exits 0),
 * so the caller knows no frame is lost once it returns. It runs until it is
 * killed or a link disappears; testlan down kills it.
 *
 * Frames go through with their virtio-net header, so a checksum or
 * segmentation offload the sender left to the link is still done by the
 * kernel on the far side instead of arriving as a bad checksum.
 */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/if_packet.h>
#include <linux/virtio_net.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "testlan_daemon.h"

/* In flight per direction. 5,000 requests a second held 5 s is 25,000
 * frames; beyond the bounds a flood is dropped, not buffered. */
#define MAX_FRAMES 65536
#define MAX_BYTES (64L << 20)
#define FRAME_MAX (65536 + sizeof(struct virtio_net_hdr))
/* Frames read from one link before the other gets its turn. */
#define READ_BATCH 64

struct frame {
  int64_t due_ns;
  size_t len;
  unsigned char *data;
};

struct link {
  const char *name;
  int fd;
  /* Frames read here, waiting to leave on the other link. */
  struct frame *q;
  size_t head, count;
  long bytes;
  unsigned long dropped;
};

static int64_t now_ns(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

static void die(const char *what, const char *link) {
  fprintf(stderr, "testlan_relay: %s%s%s: %s\n", what, link ? " " : "", link ? link : "",
          strerror(errno));
  exit(1);
}

static int open_link(const char *name) {
  unsigned ifindex = if_nametoindex(name);
  if (ifindex == 0) die("no link", name);
  int fd = socket(AF_PACKET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, htons(ETH_P_ALL));
  if (fd < 0) die("packet socket for", name);
  int on = 1;
  if (setsockopt(fd, SOL_PACKET, PACKET_VNET_HDR, &on, sizeof on) != 0)
    die("virtio-net header on", name);
  /* Bursts of a fast sweep must not overflow the socket while the loop is
   * busy with the other link. */
  int buf = 8 << 20;
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &buf, sizeof buf) != 0)
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
  struct sockaddr_ll sll = {.sll_family = AF_PACKET,
                            .sll_protocol = htons(ETH_P_ALL),
                            .sll_ifindex = (int)ifindex};
  if (bind(fd, (struct sockaddr *)&sll, sizeof sll) != 0) die("bind to", name);
  /* Frames for the responders' MACs are not addressed to this link. */
  struct packet_mreq mr = {.mr_ifindex = (int)ifindex, .mr_type = PACKET_MR_PROMISC};
  if (setsockopt(fd, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &mr, sizeof mr) != 0)
    die("promiscuous mode on", name);
  return fd;
}

/* Reads what is waiting on `from` into its queue; returns 0 when the link is gone. */
static int take(struct link *from, int64_t delay_ns, unsigned char *buf) {
  for (int i = 0; i < READ_BATCH; ++i) {
    struct sockaddr_ll sll;
    socklen_t sll_len = sizeof sll;
    ssize_t n = recvfrom(from->fd, buf, FRAME_MAX, MSG_TRUNC, (struct sockaddr *)&sll, &sll_len);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) return 1;
      return errno == ENETDOWN ? 1 : 0;
    }
    /* Our own sends on this link come back as outgoing copies. */
    if (sll.sll_pkttype == PACKET_OUTGOING) continue;
    if ((size_t)n > FRAME_MAX || from->count == MAX_FRAMES || from->bytes + n > MAX_BYTES) {
      from->dropped++;
      continue;
    }
    unsigned char *copy = malloc((size_t)n);
    if (!copy) {
      from->dropped++;
      continue;
    }
    memcpy(copy, buf, (size_t)n);
    struct frame *f = &from->q[(from->head + from->count) % MAX_FRAMES];
    f->due_ns = now_ns() + delay_ns;
    f->len = (size_t)n;
    f->data = copy;
    from->count++;
    from->bytes += n;
  }
  return 1;
}

/* Sends the frames of `from` that are due out of `to`; returns the next due time or -1. */
static int64_t give(struct link *from, struct link *to) {
  int64_t now = now_ns();
  while (from->count > 0) {
    struct frame *f = &from->q[from->head];
    if (f->due_ns > now) return f->due_ns;
    /* A full link queue drops the frame, as a real link would. */
    (void)!send(to->fd, f->data, f->len, MSG_DONTWAIT);
    from->bytes -= (long)f->len;
    free(f->data);
    from->head = (from->head + 1) % MAX_FRAMES;
    from->count--;
  }
  return -1;
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s DELAY_MS LINK_A LINK_B\n", argv[0]);
    return 2;
  }
  char *end;
  long delay_ms = strtol(argv[1], &end, 10);
  if (*argv[1] == '\0' || *end != '\0' || delay_ms < 0 || delay_ms > 5000) {
    fprintf(stderr, "testlan_relay: delay must be 0..5000 ms, not '%s'\n", argv[1]);
    return 2;
  }
  const int64_t delay_ns = delay_ms * 1000000;

  struct link links[2] = {{.name = argv[2]}, {.name = argv[3]}};
  for (int i = 0; i < 2; ++i) {
    links[i].fd = open_link(links[i].name);
    links[i].q = calloc(MAX_FRAMES, sizeof(struct frame));
    if (!links[i].q) die("queue for", links[i].name);
  }
  unsigned char *buf = malloc(FRAME_MAX);
  if (!buf) die("frame buffer", NULL);

  /* Both links are open: from here on every frame is held and passed on. */
  if (testlan_become_daemon() != 0) die("fork", NULL);
  signal(SIGPIPE, SIG_IGN);

  for (;;) {
    int64_t next = -1;
    for (int i = 0; i < 2; ++i) {
      int64_t due = give(&links[i], &links[1 - i]);
      if (due >= 0 && (next < 0 || due < next)) next = due;
    }
    struct pollfd fds[2] = {{.fd = links[0].fd, .events = POLLIN},
                            {.fd = links[1].fd, .events = POLLIN}};
    struct timespec wait, *timeout = NULL;
    if (next >= 0) {
      int64_t left = next - now_ns();
      if (left < 0) left = 0;
      wait.tv_sec = left / 1000000000;
      wait.tv_nsec = left % 1000000000;
      timeout = &wait;
    }
    if (ppoll(fds, 2, timeout, NULL) < 0) {
      if (errno == EINTR) continue;
      die("poll", NULL);
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents & POLLNVAL) return 0;
      if (fds[i].revents & (POLLERR | POLLHUP)) {
        /* A link going down reports an error; only a link that is gone ends the relay. */
        int err;
        socklen_t len = sizeof err;
        getsockopt(links[i].fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (if_nametoindex(links[i].name) == 0) return 0;
      }
      if ((fds[i].revents & POLLIN) && !take(&links[i], delay_ns, buf)) return 0;
    }
  }
}
