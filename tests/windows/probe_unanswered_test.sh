#!/usr/bin/env bash
# The Windows neighbour-table engine under Wine, through tolvane-cli.exe in
# a test LAN (scripts/testlan, 198.18.0.0/15), with its own copy of the Wine
# prefix and its own wineserver in the scanner's namespace: a static and a
# no-ARP neighbour entry for addresses where no host is are not listed (the
# responders and the scanner are), and a link whose far side is down, so
# that ours has no carrier, ends the sweep as cut short. Root only; 77 means
# skipped.
#   probe_unanswered_test.sh TESTLAN PREFIX CLI
set -euo pipefail
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
source "$scripts/wine-in-netns.sh"
testlan=$1 prefix=$2 cli=$3
lan=tvu$$
wine_lan_test "$testlan" "$lan" "$prefix"

"$testlan" up "$lan" --hosts 3 --subnet 198.18.0.0/24 >/dev/null
"$scripts/wine-prefix" --copy "$prefix" "$work/prefix"
scanner=$("$testlan" exec "$lan" ip -4 -o addr show lan0 | awk '{ split($4, a, "/"); print a[1] }')
# Machines that are off, as users keep them for waking: their entries stay,
# and the system never asks the wire about them.
"$testlan" exec "$lan" ip neigh add 198.18.0.200 lladdr 02:00:00:00:00:c8 dev lan0 nud permanent
"$testlan" exec "$lan" ip neigh add 198.18.0.201 lladdr 02:00:00:00:00:c9 dev lan0 nud noarp

rc=0
wine_netns_start "$work/prefix" "$testlan" exec "$lan"
status=0
in_wine wine "$cli" probe --no-vendor -I "$scanner" >"$work/listed.txt" 2>"$work/listed.err" || status=$?
# The responders and the scanner, whose MAC testlan derives from its address.
expected=$( { "$testlan" hosts "$lan" | awk '{ gsub(":", "-", $2); print $1 "\t" $2 }'
              printf '%s\t02-00-C6-12-00-%02X\n' "$scanner" "${scanner##*.}"; } | sort)
if [ "$status" != 0 ] || [ "$(tr -d '\r' <"$work/listed.txt" | sort)" != "$expected" ]; then
  echo "FAIL: static entries: status $status, listed:"
  cat "$work/listed.txt" "$work/listed.err"
  rc=1
fi

"$testlan" lan-exec "$lan" ip link set trunk down
status=0
in_wine wine "$cli" probe -I "$scanner" >"$work/down.txt" 2>"$work/down.err" || status=$?
if [ "$status" != 1 ] || ! grep -q "the link stayed down" "$work/down.err"; then
  echo "FAIL: no carrier: status $status, said:"
  cat "$work/down.txt" "$work/down.err"
  rc=1
fi
grep -o '[0-9.]* s, neighbour table' "$work/down.err" | sed 's/^/no carrier: ended after /' || true
exit $rc
