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
# Root only; 77 means skipped.
#   net_test.sh TESTLAN EXE PREFIX
set -euo pipefail
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
source "$scripts/wine-in-netns.sh"
source "$(dirname "$0")/../common/e2e_lib.sh"
fail() { echo "$*"; exit 1; }
testlan=$1 exe=$2 prefix=$3
[ "$(id -u)" -eq 0 ] || { echo "needs root to make the test LAN"; exit 77; }
[ -f "$prefix/system.reg" ] || { echo "no Wine prefix at $prefix (scripts/test-windows makes it)"; exit 77; }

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
start_wake_capture "$testlan" "$lan" "$work/wake.pcap"

rc=0
wine_netns_start "$work/prefix" "$testlan" exec "$lan"
in_wine env TOLVANE_HOSTS="$("$testlan" hosts "$lan")" wine "$exe" || rc=$?
wine_netns_stop

finish_capture "$work/wake.pcap" "$capture_pid"
capture_pid=""
count=$(tcpdump -n -r "$work/wake.pcap" 2>/dev/null | grep -c "255.255.255.255.5050" || true)
if [ "$count" != 1 ]; then
  echo "expected one wake-up datagram on the LAN, saw $count"
  rc=1
fi
exit $rc
