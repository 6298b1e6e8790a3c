# shellcheck shell=bash
# Shared by the benchmarks (bench/run, bench/cli_run): sourced, not run.

# The main layouts leave the lowest addresses silent (responders at .10-.29,
# or from .10 over a /20 with --spread), as real LANs rarely start with a
# host at .1.
# shellcheck disable=SC2034  # used by the scripts that source this
silent_first="--hosts 20 --first-host 10"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# How often the kernel's neighbour table has been full, in every namespace:
# then hosts in the test LAN cannot answer ARP, and a case is not to be trusted.
table_fulls() { ip -s ntable show name arp_cache | awk '$1 == "table_fulls" { print $2; exit }'; }

# Frames the scanner has put on the test LAN "$lan" ("$testlan") so far: the
# receive counter of its link's end in the LAN namespace (the relay's side
# when the LAN is delayed, counted on arrival, before the delay).
# shellcheck disable=SC2154  # $testlan and $lan are the caller's
sent_frames() {
  "$testlan" lan-exec "$lan" sh -c \
    'if [ -e /sys/class/net/relay0 ]; then cat /sys/class/net/relay0/statistics/rx_packets; else cat /sys/class/net/trunk/statistics/rx_packets; fi'
}
