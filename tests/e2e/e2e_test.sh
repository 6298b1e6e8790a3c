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
source "$(dirname "$0")/../common/e2e_lib.sh"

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
for tool in xdotool xwininfo tcpdump; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/bootstrap --test installs it)"
done

lan=e2e-$$
work=$(mktemp -d /tmp/tolvane-e2e.XXXXXX)
capture_pid="" app_pid=""

trap 'finish_run $?' EXIT
trap 'exit 130' INT TERM

# --- The LAN, the X server, the capture, the program -------------------------

"$testlan" up "$lan" --hosts 20 >/dev/null || fail "could not create the test LAN $lan"

start_xvfb || fail "no X server"

start_wake_capture "$testlan" "$lan" "$work/wake.pcap"

# exec all the way down, so $! is the program itself and `wait` gives its status.
(cd "$work" && exec "$testlan" exec "$lan" env DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb "$binary" \
  >"$work/app.log" 2>&1) &
app_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Marisell$' 2>/dev/null | head -1) ||
  fail "the main window did not appear"
# Keys go to the X input focus: wait until the window holds it and its
# reveal has ended, so every key lands on a fully built window.
wait_for 10 '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]' ||
  fail "the main window never took the keyboard focus"
wait_for 10 'revealed "$window"' || fail "the main window's reveal did not end"

keys() { xdotool key --delay 60 "$@"; }

# --- 1. Wake from the keyboard ------------------------------------------------

# The focus starts on the host list; eleven tab stops on is the first MAC field
# (adapter, description, MAC, type, address, mask, Probe, Clear list,
# Save list, Load list, field 1). Each field passes the focus on after two
# digits, the sixth to Wake, which Enter presses.
keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
keys 0 0 1 a 2 b 3 c 4 d 5 e Return

finish_capture "$work/wake.pcap" "$capture_pid"
capture_pid=""
check_wake_capture "$work/wake.pcap" 001a2b3c4d5e
note "wake-up datagram captured: 108 bytes to 255.255.255.255:5050 for 00-1A-2B-3C-4D-5E"

# --- 2. Probe, accept the end message, Save list -------------------------------

expect_lan_hosts "$testlan" "$lan" "$work" 20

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
expect_file_bytes "$work/saved.expected" "$work/IP_MAC.DAT" \
  "after Probe and Save list IP_MAC.DAT does not hold the 21 hosts, highest first"
note "Probe and Save list: IP_MAC.DAT holds the 21 hosts, highest address first"

# --- 3. Clear list, Load list, Save list --------------------------------------

# Save list -> Clear list is one step back; Load list two on; Save list one back.
keys shift+Tab space Tab Tab space shift+Tab space
expect_file_bytes "$work/reloaded.expected" "$work/IP_MAC.DAT" \
  "Clear list, Load list, Save list did not give the reversed file"
note "Clear list, Load list, Save list: the file came back reversed"

# --- 4. Escape ends the program ------------------------------------------------

keys Escape
expect_clean_exit 10 Escape
note "Escape closed the window; exit status 0"
note "PASS"
