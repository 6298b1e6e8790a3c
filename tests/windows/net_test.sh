#!/usr/bin/env bash
# Runs net_smoke_test.exe under Wine as the scanning host of a test LAN
# (scripts/testlan, 198.18.0.0/15, no default route), with its own copy of
# the Wine prefix and its own wineserver inside that namespace, since Wine
# makes its sockets in the wineserver. Then checks on the LAN's side that
# exactly one wake-up datagram arrived. Last, tolvane-cli.exe wake --wait in
# a second LAN of sleeping hosts. Every answer comes about a second
# after its request. Beside the LAN's adapter the scanning host has an idle
# one named "网卡0" (a veth pair without addresses, so it sends nothing), and
# Wine runs under zh_CN.UTF-8, so its ANSI code page is 936 as on a Chinese
# Windows; where the system has no such locale, one is built for this run.
# Root only; 77 means skipped. A missing prefix is a failure, as in
# as_user_test.sh: the run that made it went wrong.
#   net_test.sh TESTLAN EXE PREFIX CLI
set -euo pipefail
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
source "$scripts/wine-in-netns.sh"
source "$(dirname "$0")/../common/e2e_lib.sh"
fail() { echo "$*"; exit 1; }
testlan=$1 exe=$2 prefix=$3 cli=$4
[ "$(id -u)" -eq 0 ] || { echo "needs root to make the test LAN"; exit 77; }
[ -f "$prefix/system.reg" ] || { echo "FAIL: no Wine prefix at $prefix (scripts/test-windows makes it)"; exit 1; }

lan=tvw$$
sleepy=tvs$$
work=$(mktemp -d)
capture_pid=""
cleanup() {
  wine_netns_stop
  [ -n "$capture_pid" ] && kill "$capture_pid" 2>/dev/null && wait "$capture_pid" 2>/dev/null
  "$testlan" down "$lan" >/dev/null 2>&1 || true
  "$testlan" down "$sleepy" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Answers take about a second (2 x 500 ms): late answers must count too.
"$testlan" up "$lan" --hosts 6 --no-default-route --delay 500 >/dev/null
"$scripts/wine-prefix" --copy "$prefix" "$work/prefix"

# A veth pair, as this kernel may lack dummy links; no addresses and no IPv6
# link-local ones, so nothing is ever sent on it.
chinese=网卡0
"$testlan" exec "$lan" ip link add "$chinese" type veth peer name nic0peer
for link in "$chinese" nic0peer; do
  "$testlan" exec "$lan" ip link set "$link" addrgenmode none
  "$testlan" exec "$lan" ip link set "$link" up
done

wine_env_chinese "$work" || exit 1
start_capture "$testlan" "$lan" "$work/wake.pcap" udp

rc=0
wine_netns_start "$work/prefix" "$testlan" exec "$lan"
in_wine env TOLVANE_HOSTS="$("$testlan" hosts "$lan")" wine "$exe" || rc=$?

# The command line, from the work folder, where its host file goes.
cd "$work"
scanner=$("$testlan" exec "$lan" ip -4 -o addr show lan0 | awk '{ split($4, a, "/"); print a[1] }')
expect() {  # expect STATUS DESCRIPTION CMD...: runs CMD, fails the test on another status
  local want=$1 what=$2 got=0
  shift 2
  "$@" || got=$?
  [ "$got" = "$want" ] || { echo "FAIL: $what: status $got, expected $want"; rc=1; }
}
expect 0 "wake by MAC" in_wine wine "$cli" wake 02:00:C6:12:00:01
# One MAC named three ways: one datagram.
expect 0 "wake from the LAN adapter to port 9" in_wine wine "$cli" wake -I "$scanner" --port 9 02-00-C6-12-00-02 \
  02:00:c6:12:00:02 0200.C612.0002
expect 3 "wake of an unknown target" in_wine wine "$cli" wake 02:00:C6:12:00:03 no-such-host
expect 3 "wake of the broadcast MAC" in_wine wine "$cli" wake ff:ff:ff:ff:ff:ff
expect 3 "wake of the zero MAC" in_wine wine "$cli" wake 00:00:00:00:00:00
expect 3 "wake to a loopback address" in_wine wine "$cli" wake --to 127.0.0.1 02:00:C6:12:00:01
expect 0 "probe" in_wine wine "$cli" probe -I "$scanner" --save=hosts.dat >probe.txt 2>probe.err
[ "$(grep -c $'\t02-00-C6-12-' probe.txt)" = 7 ] || { echo "FAIL: probe listed:"; cat probe.txt probe.err; rc=1; }
grep -q "sweeping through the neighbour table" probe.err || { echo "FAIL: the fallback was not said"; rc=1; }
expect 0 "list" in_wine wine "$cli" list --csv hosts.dat >list.txt
[ "$(grep -c ',02-00-C6-12-' list.txt)" = 7 ] || { echo "FAIL: list gave:"; cat list.txt; rc=1; }
# Vendors from the table built into the program: the LAN's MACs are locally
# administered; --no-vendor gives the columns as before.
[ "$(grep -cE $'\t02-00-C6-12-[0-9A-F-]{5}\t\\(locally administered\\)' probe.txt)" = 7 ] ||
  { echo "FAIL: probe's vendors:"; cat probe.txt; rc=1; }
[ "$(grep -c ',(locally administered)' list.txt)" = 7 ] && grep -q '^address,mac,vendor' list.txt ||
  { echo "FAIL: list's vendors:"; cat list.txt; rc=1; }
expect 0 "list --no-vendor" in_wine wine "$cli" list --csv --no-vendor hosts.dat >plain.txt
[ "$(grep -cE '^(address,mac|[0-9.]+,02-00-C6-12-[0-9A-F-]{5})'$'\r''?$' plain.txt)" = 8 ] ||
  { echo "FAIL: list --no-vendor gave:"; cat plain.txt; rc=1; }
# Registered vendors, one of them in UTF-8, to a file and to a console.
record() { printf '%s' "$1"; head -c $(( 16 - ${#1} )) /dev/zero; printf '%s' "$2"; head -c $(( 18 - ${#2} )) /dev/zero; }
{ record 198.18.9.1 00-00-0C-12-34-56; record 198.18.9.2 78-EB-39-00-00-01; } >vendors.dat
expect 0 "list of registered vendors" in_wine wine "$cli" list --json vendors.dat >vendors.txt
grep -q '"mac":"00-00-0C-12-34-56","vendor":"Cisco Systems, Inc"' vendors.txt ||
  { echo "FAIL: list --json of registered vendors:"; cat vendors.txt; rc=1; }
expect 0 "list of registered vendors to a console" in_wine script -qec "wine '$cli' list vendors.dat" vendors-console.txt >/dev/null
# (Wine's console is 80 columns wide: the line wraps after "Industr".)
grep -q "Tecnología" vendors-console.txt ||
  { echo "FAIL: a UTF-8 vendor not on the console:"; cat -v vendors-console.txt; rc=1; }
expect 0 "adapters to a file" in_wine wine "$cli" adapters >adapters.txt
grep -q "$chinese" adapters.txt || { echo "FAIL: $chinese not in the adapters written to a file:"; cat adapters.txt; rc=1; }
# A pseudo-terminal makes Wine's standard output a console: wide text there.
expect 0 "adapters to a console" in_wine script -qec "wine '$cli' adapters" console.txt >/dev/null
grep -q "$chinese" console.txt || { echo "FAIL: $chinese not on the console:"; cat -v console.txt; rc=1; }
wine_netns_stop

finish_capture "$work/wake.pcap" "$capture_pid"
capture_pid=""
datagrams=$(tcpdump -n -r "$work/wake.pcap" 2>/dev/null)
# The platform's own test sends a payload of its own; the command line's is 108 bytes.
count=$(grep -c "> 255.255.255.255.5050: UDP" <<<"$datagrams" || true)
ours=$(grep -c "> 255.255.255.255.5050: UDP, length 108" <<<"$datagrams" || true)
if [ "$count" != 2 ] || [ "$ours" != 1 ]; then
  echo "expected two datagrams to 255.255.255.255 port 5050, one of 108 bytes; saw:"
  echo "$datagrams"
  rc=1
fi
directed=$(grep -c "^.* IP $scanner\.[0-9]* > 198.18.0.255.9: UDP, length 108" <<<"$datagrams" || true)
if [ "$directed" != 1 ]; then
  echo "expected one wake-up datagram from $scanner to 198.18.0.255 port 9, saw $directed:"
  echo "$datagrams"
  rc=1
fi

# wake --wait against sleeping hosts, in a LAN of its own without delay: each
# sleeper answers ARP only from a set time after a wake-up for its MAC, and
# under Wine the program asks through the neighbour table.
"$testlan" up "$sleepy" --hosts 1 --sleepers 5 --wake-after 2000,1000,2000,4000,500 --miss 0,0,0,0,1 >/dev/null
mapfile -t sleeper < <("$testlan" sleepers "$sleepy" | awk '{ print $1 }')
awake=198.18.0.1 nobody=00:1A:2B:3C:4D:5E
states() { [ "$("$testlan" sleepers "$sleepy" | awk '{ print $3 }' | paste -sd ' ')" = "$*" ]; }
mac_of() { "$testlan" sleepers "$sleepy" | awk -v a="$1" '$1 == a { print $2 }'; }
now() { date +%s.%N; }
record() {  # record ADDRESS MAC: one record of a host file, on stdout
  printf '%s' "$1"; head -c $(( 16 - ${#1} )) /dev/zero
  printf '%s' "$2"; head -c $(( 18 - ${#2} )) /dev/zero
}
wine_netns_start "$work/prefix" "$testlan" exec "$sleepy"

start_capture "$testlan" "$sleepy" "$work/wait.pcap" udp port 5050
started=$(now)
expect 0 "wake --wait for a sleeper that wakes after 2 s" \
  in_wine wine "$cli" wake --wait 10 --json "$(mac_of "${sleeper[0]}")" --ip "${sleeper[0]}" >wait.json 2>wait.err
took=$(awk -v a="$started" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
finish_capture "$work/wait.pcap" "$capture_pid"
capture_pid=""
times=$(tcpdump -n -tt -r "$work/wait.pcap" 2>/dev/null | awk '{ print $1 }')
sent=$(grep -o '"datagrams":[0-9]*' wait.json | cut -d: -f2)
seconds=$(grep -o '"seconds":[0-9.]*' wait.json | cut -d: -f2)
echo "wake --wait under Wine: answered after ${seconds:-?} s, $(grep -c . <<<"$times") datagrams, $took s in all"
grep -q '"result":"answered"' wait.json || { echo "FAIL: not answered:"; cat wait.json wait.err; rc=1; }
awk -v t="$took" 'BEGIN { exit !(t < 8) }' || { echo "FAIL: took $took s"; rc=1; }
# At 0 and 1 s at least; the one due at 2 s races the answer.
[ "$(grep -c . <<<"$times")" = "$sent" ] && (( sent >= 2 )) ||
  { echo "FAIL: $sent datagrams said, captured:"; echo "$times"; rc=1; }
awk 'NR > 1 && (($1 - last) < 0.7 || ($1 - last) > 1.3) { bad = 1 } { last = $1 } END { exit bad }' <<<"$times" ||
  { echo "FAIL: not a second apart:"; echo "$times"; rc=1; }

expect 0 "wake --wait for a sleeper that missed the first datagram" \
  in_wine wine "$cli" wake --wait 10 "$(mac_of "${sleeper[4]}")" --ip "${sleeper[4]}"
expect 4 "wake --wait for a MAC nobody has" in_wine wine "$cli" wake --wait 2 "$nobody" --ip "${sleeper[1]}"
states awake asleep asleep asleep awake || { echo "FAIL: another host woke:"; "$testlan" sleepers "$sleepy"; rc=1; }
expect 4 "wake --wait answered by another MAC" \
  in_wine wine "$cli" wake --wait 2 "$nobody" --ip "$awake" 2>other.err
grep -q "$awake answered with 02-00-C6-12-00-01, not with 00-1A-2B-3C-4D-5E" other.err ||
  { echo "FAIL: both MACs not named:"; cat other.err; rc=1; }

for i in 1 2 3; do record "${sleeper[$i]}" "$(mac_of "${sleeper[$i]}" | tr : -)"; done >sleepers.dat
started=$(now)
expect 0 "wake --wait for three sleepers together" \
  in_wine wine "$cli" wake --wait 10 --file sleepers.dat "${sleeper[1]}" "${sleeper[2]}" "${sleeper[3]}"
took=$(awk -v a="$started" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
echo "three sleepers waking after 1, 2 and 4 s under Wine: $took s in all"
awk -v t="$took" 'BEGIN { exit !(t < 7) }' || { echo "FAIL: $took s, not the slowest one's time"; rc=1; }
wine_netns_stop
exit $rc
