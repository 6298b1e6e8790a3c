#!/usr/bin/env bash
# End-to-end run of the real program, the way a keyboard user drives it: the
# binary on a private X server, as the scanning host of a test LAN of 20
# responders, in a temporary working directory. Only key events reach it.
#
#   1. Tab to the first MAC field, type twelve hex digits, press Enter: a peer
#      must capture exactly one wake-up datagram for that address.
#   2. Tab to Probe, press it, accept "探测完毕" with Enter, Save list:
#      IP_MAC.DAT must hold the responders and the scanner itself, highest
#      address first, as 34-byte records.
#   3. Clear list, Load list, Save list: the file must come back reversed.
#   4. Escape closes the window and the program exits with status 0.
#
# Results are read from the captured packets and the file only.
#
#   tests/e2e/e2e_test.sh path/to/tolvane path/to/scripts/testlan
# Needs root (namespaces), Xvfb, xdotool and tcpdump; when not root it exits
# 77, so CTest reports a skip.
set -euo pipefail
source "$(dirname "$0")/../common/xvfb.sh"

binary=${1:?usage: e2e_test.sh path/to/tolvane path/to/testlan}
testlan=${2:?usage: e2e_test.sh path/to/tolvane path/to/testlan}

if [ "$(id -u)" -ne 0 ]; then
  echo "e2e: skipped: needs root to create network namespaces"
  exit 77
fi

fail() { echo "e2e: FAIL: $*" >&2; exit 1; }
note() { echo "e2e: $*"; }

[ -x "$binary" ] || fail "no program at $binary"
[ -x "$testlan" ] || fail "no testlan script at $testlan"
# The program starts in a temporary directory: both paths must not be relative.
binary=$(realpath "$binary")
testlan=$(realpath "$testlan")
for tool in Xvfb xdotool tcpdump; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/bootstrap installs it)"
done

lan=e2e-$$
work=$(mktemp -d /tmp/tolvane-e2e.XXXXXX)
xvfb_pid="" capture_pid="" app_pid=""

cleanup() {
  local status=$?
  # Each process by its own PID: other captures and X servers may be running.
  for pid in $app_pid $capture_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $app_pid $capture_pid $xvfb_pid; do
    wait "$pid" 2>/dev/null || true
  done
  if [ "$status" -ne 0 ] && [ -s "$work/app.log" ]; then
    echo "e2e: program output:" >&2
    sed 's/^/  /' "$work/app.log" >&2
  fi
  "$testlan" down "$lan" >/dev/null 2>&1 || true
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Polls a shell condition every 0.1 s for up to $1 seconds.
wait_for() {
  local limit=$1; shift
  local tries=$(( limit * 10 ))
  while (( tries-- > 0 )); do
    if eval "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# --- The LAN, the X server, the capture, the program -------------------------

"$testlan" up "$lan" --hosts 20 >/dev/null || fail "could not create the test LAN $lan"

start_xvfb "$work" || fail "no X server"

"$testlan" lan-exec "$lan" tcpdump -i trunk -n --immediate-mode -B 8192 -U -w "$work/wake.pcap" \
  udp port 5050 2>"$work/tcpdump.log" &
capture_pid=$!
wait_for 20 'grep -q "listening on" "$work/tcpdump.log"' || fail "tcpdump did not start: $(cat "$work/tcpdump.log")"

# exec all the way down, so $! is the program itself and `wait` gives its status.
(cd "$work" && exec "$testlan" exec "$lan" env DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb "$binary" \
  >"$work/app.log" 2>&1) &
app_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Marisell$' 2>/dev/null | head -1) ||
  fail "the main window did not appear"
# Keys go to the X input focus: wait until the window holds it, then let the
# 800 ms reveal finish so every key lands on a fully built window.
wait_for 10 '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]' ||
  fail "the main window never took the keyboard focus"
sleep 1

keys() { xdotool key --delay 60 "$@"; }

# --- 1. Wake from the keyboard ------------------------------------------------

# The focus starts on the host list; eleven tab stops on is the first MAC field
# (adapter, description, MAC, type, address, mask, Probe, Clear list,
# Save list, Load list, field 1). Each field passes the focus on after two
# digits, the sixth to Wake, which Enter presses.
keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
keys 0 0 1 a 2 b 3 c 4 d 5 e Return

wait_for 10 '[ "$(stat -c %s "$work/wake.pcap" 2>/dev/null || echo 0)" -gt 24 ]' ||
  fail "no wake-up datagram was captured at the peer"
sleep 0.5  # a late second datagram would still be captured
kill -INT "$capture_pid"
wait "$capture_pid" 2>/dev/null || true
capture_pid=""

summary=$(tcpdump -r "$work/wake.pcap" -nn 2>/dev/null)
[ "$(printf '%s\n' "$summary" | grep -c .)" -eq 1 ] || fail "expected one datagram, captured:"$'\n'"$summary"
[[ "$summary" == *" > 255.255.255.255.5050: UDP, length 108" ]] ||
  fail "the datagram is not 108 bytes to 255.255.255.255:5050: $summary"
# pcap header 24 bytes + record header 16, then Ethernet 14 + IPv4 20 + UDP 8.
{
  printf '\xff\xff\xff\xff\xff\xff'
  for _ in $(seq 17); do printf '\x00\x1a\x2b\x3c\x4d\x5e'; done
} >"$work/wake.expected"
tail -c +$(( 24 + 16 + 42 + 1 )) "$work/wake.pcap" | head -c 108 >"$work/wake.payload"
cmp -s "$work/wake.expected" "$work/wake.payload" ||
  fail "wrong wake-up payload:"$'\n'"$(xxd "$work/wake.payload")"
note "wake-up datagram captured: 108 bytes to 255.255.255.255:5050 for 00-1A-2B-3C-4D-5E"

# --- 2. Probe, accept the end message, Save list -------------------------------

# One 34-byte record: address text zero-padded to 16 bytes, MAC text to 18.
record() {
  printf '%s' "$1"; head -c $(( 16 - ${#1} )) /dev/zero
  printf '%s' "$2"; head -c $(( 18 - ${#2} )) /dev/zero
}
scanner_addr=$("$testlan" exec "$lan" ip -o -4 addr show dev lan0 | awk '{ sub("/.*", "", $4); print $4; exit }')
scanner_mac=$("$testlan" exec "$lan" ip -o link show dev lan0 | awk '{ for (i = 1; i < NF; i++) if ($i == "link/ether") print $(i + 1) }')
[ -n "$scanner_addr" ] && [ -n "$scanner_mac" ] || fail "could not read the scanner's address and MAC"
{
  "$testlan" hosts "$lan"
  echo "$scanner_addr $scanner_mac"
} | sort -t. -k1,1nr -k2,2nr -k3,3nr -k4,4nr >"$work/hosts"
[ "$(wc -l <"$work/hosts")" -eq 21 ] || fail "the LAN does not have 20 responders: $(cat "$work/hosts")"
while read -r addr mac; do
  mac=${mac^^}
  record "$addr" "${mac//:/-}"
done <"$work/hosts" >"$work/saved.expected"
tac "$work/hosts" | while read -r addr mac; do
  mac=${mac^^}
  record "$addr" "${mac//:/-}"
done >"$work/reloaded.expected"

# The focus is on Wake; eight tab stops on (host list, then the panel's six)
# is Probe. Space presses the focused button.
keys Tab Tab Tab Tab Tab Tab Tab Tab space
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^tolvane$' 2>/dev/null | head -1) ||
  fail "no message box after Probe"
wait_for 10 '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]' ||
  fail "the message box never took the keyboard focus"
keys Return
wait_for 10 '! xdotool search --onlyvisible --name "^tolvane\$" >/dev/null 2>&1' ||
  fail "Enter did not close the message box"
# No window manager runs on this X server, so nothing hands the focus back to
# the main window when the box closes; do what a window manager would.
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for 10 '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]' ||
  fail "the focus did not come back to the main window"

# The focus is back on Probe; Save list is two tab stops on.
keys Tab Tab space
wait_for 10 'cmp -s "$work/saved.expected" "$work/IP_MAC.DAT"' || {
  echo "expected:" >&2; xxd "$work/saved.expected" >&2
  echo "IP_MAC.DAT:" >&2; xxd "$work/IP_MAC.DAT" >&2 || true
  fail "after Probe and Save list IP_MAC.DAT does not hold the 21 hosts, highest first"
}
note "Probe and Save list: IP_MAC.DAT holds the 21 hosts, highest address first"

# --- 3. Clear list, Load list, Save list --------------------------------------

# Save list -> Clear list is one step back; Load list two on; Save list one back.
keys shift+Tab space Tab Tab space shift+Tab space
wait_for 10 'cmp -s "$work/reloaded.expected" "$work/IP_MAC.DAT"' || {
  echo "expected:" >&2; xxd "$work/reloaded.expected" >&2
  echo "IP_MAC.DAT:" >&2; xxd "$work/IP_MAC.DAT" >&2 || true
  fail "Clear list, Load list, Save list did not give the reversed file"
}
note "Clear list, Load list, Save list: the file came back reversed"

# --- 4. Escape ends the program ------------------------------------------------

keys Escape
wait_for 10 '! kill -0 "$app_pid" 2>/dev/null' || fail "Escape did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program exited with status $status"
note "Escape closed the window; exit status 0"
note "PASS"
