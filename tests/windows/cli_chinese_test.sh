#!/usr/bin/env bash
# tolvane-cli.exe as on a Chinese Windows: Wine under zh_CN.UTF-8 (ANSI code
# page 936), as the scanning host of a test LAN (scripts/testlan,
# 198.18.0.0/15, no default route) whose adapter is named "以太网", with its
# own copy of the Wine prefix and its own wineserver in that namespace.
# Chinese file names reach the program whole (list, --save=, the error for a
# missing file, in UTF-8 when redirected), -I takes the adapter's friendly
# name, numbers past 32 bits are usage errors, a reader that stops early
# ends the listing quietly, and no row follows the progress line's text on
# the console. Root only; 77 means skipped.
#   cli_chinese_test.sh TESTLAN PREFIX CLI
set -euo pipefail
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
source "$scripts/wine-in-netns.sh"
source "$(dirname "$0")/../common/e2e_lib.sh"
testlan=$1 prefix=$2 cli=$3
lan=tvz$$
wine_lan_test "$testlan" "$lan" "$prefix"

# Answers take about 0.8 s, so the progress line is drawn before the first row.
"$testlan" up "$lan" --hosts 3 --subnet 198.18.0.0/24 --no-default-route --delay 400 >/dev/null
"$scripts/wine-prefix" --copy "$prefix" "$work/prefix"
adapter=以太网
"$testlan" exec "$lan" ip link set lan0 down
"$testlan" exec "$lan" ip link set lan0 name "$adapter"
"$testlan" exec "$lan" ip link set "$adapter" up
wine_env_chinese "$work" || exit 1

rc=0
expect() {  # expect STATUS DESCRIPTION CMD...: runs CMD, fails the test on another status
  local want=$1 what=$2 got=0
  shift 2
  "$@" || got=$?
  [ "$got" = "$want" ] || { echo "FAIL: $what: status $got, expected $want"; rc=1; }
}
utf8() { iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1; }
wine_netns_start "$work/prefix" "$testlan" exec "$lan"
cd "$work"

"$testlan" hosts "$lan" | host_file_bytes >主机表.DAT
expect 0 "list 主机表.DAT" in_wine wine "$cli" list --no-vendor 主机表.DAT >list.txt 2>list.err
[ "$(grep -c $'\t02-00-C6-12-' list.txt)" = 3 ] || { echo "FAIL: list 主机表.DAT gave:"; cat list.txt list.err; rc=1; }

expect 1 "list of a missing file" in_wine wine "$cli" list 不存在.DAT 2>missing.err
grep -q "cannot read the host file 不存在.DAT: ." missing.err && utf8 missing.err ||
  { echo "FAIL: the missing file not named in UTF-8:"; od -c missing.err | head; rc=1; }

expect 0 "adapters" in_wine wine "$cli" adapters --csv >adapters.txt
grep -q "^$adapter,.*,198\.18\.0\." adapters.txt || { echo "FAIL: the friendly name not shown:"; cat adapters.txt; rc=1; }

expect 0 "probe -I $adapter --save=新表.DAT" in_wine wine "$cli" probe --no-vendor -I "$adapter" --save=新表.DAT \
  >probe.txt 2>probe.err
# The three responders and the scanner itself.
[ -f 新表.DAT ] && [ "$(stat -c %s 新表.DAT)" = $(( 4 * 34 )) ] ||
  { echo "FAIL: 新表.DAT not written:"; ls; cat probe.txt probe.err; rc=1; }
utf8 probe.err || { echo "FAIL: probe's messages are no UTF-8:"; od -c probe.err | head; rc=1; }
# On Wine's console, a row never starts after the progress line's text
# ("0.3 s198.18.0.2"); the terminal's own escapes left out.
expect 0 "probe on a console" in_wine script -qec "wine '$cli' probe --no-vendor 198.18.0.0/28" console.txt >/dev/null
sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' console.txt | grep -q " s198\.18\." &&
  { echo "FAIL: a row after the progress line:"; cat -v console.txt; rc=1; }
expect 0 "wake -I $adapter" in_wine wine "$cli" wake -I "$adapter" 02:00:C6:12:00:01

expect 3 "--count past 32 bits" in_wine wine "$cli" wake --count 4294967301 02:00:C6:12:00:01 2>/dev/null
expect 3 "--port past 32 bits" in_wine wine "$cli" wake --port 4294972346 02:00:C6:12:00:01 2>/dev/null

# Far more than a pipe holds, so writes go on after head has left.
"$testlan" hosts "$lan" | head -1 | host_file_bytes >big.dat
for _ in $(seq 15); do cat big.dat big.dat >twice.dat && mv twice.dat big.dat; done
status=$(set +o pipefail; in_wine wine "$cli" list big.dat 2>head.err | head -1 >/dev/null; echo "${PIPESTATUS[0]}")
[ "$status" = 0 ] && [ ! -s head.err ] || { echo "FAIL: list | head -1: status $status, said:"; cat head.err; rc=1; }
status=$(set +o pipefail; in_wine wine "$cli" probe 198.18.0.0/28 2>probe-head.err | head -1 >/dev/null; echo "${PIPESTATUS[0]}")
[ "$status" = 0 ] && ! grep -q "cannot write" probe-head.err ||
  { echo "FAIL: probe | head -1: status $status, said:"; cat probe-head.err; rc=1; }
wine_netns_stop
exit $rc
