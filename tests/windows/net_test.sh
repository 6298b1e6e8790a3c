#!/usr/bin/env bash
# Runs net_smoke_test.exe under Wine as the scanning host of a test LAN
# (scripts/testlan, 198.18.0.0/15, no default route), with its own copy of
# the Wine prefix and its own wineserver inside that namespace, since Wine
# makes its sockets in the wineserver. Then checks on the LAN's side that
# exactly one wake-up datagram arrived. Every answer comes about a second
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
work=$(mktemp -d)
capture_pid=""
cleanup() {
  wine_netns_stop
  [ -n "$capture_pid" ] && kill "$capture_pid" 2>/dev/null && wait "$capture_pid" 2>/dev/null
  "$testlan" down "$lan" >/dev/null 2>&1 || true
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

wine_env+=(LANG=zh_CN.UTF-8)
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
  mkdir "$work/locale"
  localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8" ||
    { echo "cannot build the zh_CN.UTF-8 locale (package locales)"; exit 1; }
  wine_env+=(LOCPATH="$work/locale")
fi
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
expect 0 "wake from the LAN adapter to port 9" in_wine wine "$cli" wake -I "$scanner" --port 9 02-00-C6-12-00-02
expect 3 "wake of an unknown target" in_wine wine "$cli" wake 02:00:C6:12:00:03 no-such-host
expect 0 "probe" in_wine wine "$cli" probe -I "$scanner" --save=hosts.dat >probe.txt 2>probe.err
[ "$(grep -c $'\t02-00-C6-12-' probe.txt)" = 7 ] || { echo "FAIL: probe listed:"; cat probe.txt probe.err; rc=1; }
grep -q "sweeping through the neighbour table" probe.err || { echo "FAIL: the fallback was not said"; rc=1; }
expect 0 "list" in_wine wine "$cli" list --csv hosts.dat >list.txt
[ "$(grep -c ',02-00-C6-12-' list.txt)" = 7 ] || { echo "FAIL: list gave:"; cat list.txt; rc=1; }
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
exit $rc
