/* The step every test-LAN fixture takes once its sockets are open: the
 * caller's process exits 0, so `testlan up` goes on, and a child carries on
 * in a session of its own with /dev/null for its standard streams. Returns
 * in the child only; -1 when fork fails (errno says why). */
#ifndef TESTLAN_DAEMON_H
#define TESTLAN_DAEMON_H

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static int testlan_become_daemon(void) {
  fflush(NULL);
  pid_t child = fork();
  if (child < 0) return -1;
  if (child > 0) exit(0);
  setsid();
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO) close(null);
  }
  return 0;
}

#endif
