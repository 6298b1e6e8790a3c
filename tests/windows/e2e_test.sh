#!/usr/bin/env bash
# End-to-end run of the real Tolvane.exe under Wine, the way a keyboard user
# drives it: on a private X server, as the scanning host of a test LAN of 200
# responders, in a temporary working directory. Only key events reach it;
# wintool.exe reads its windows from outside (under Wine's virtual desktop X
# sees a single window), and results are read from captures and the file.
#
#   1. The window "Marisell" opens with its 35 controls, and the adapter panel
#      shows the LAN adapter's description, MAC, type, address and mask.
#   2. Alt+Space and the About item (the menu's last) open the About box;
#      Enter closes it.
#   3. Tab to the first MAC field, type twelve hex digits, Enter: a peer must
#      capture exactly one 108-byte wake-up datagram for that address.
#   4. Probe: "探测完毕" comes; Save list: IP_MAC.DAT holds the responders
#      and the scanner, highest address first, as 34-byte records.
#   5. Clear list, Load list, Save list: the file comes back reversed and
#      keeps its 0600 mode.
#   6. Probe again and Escape in the middle of the sweep: exit status 0.
#
#   tests/windows/e2e_test.sh Tolvane.exe wintool.exe path/to/scripts/testlan
# Needs root (namespaces), Wine, Xvfb, xdotool and tcpdump; when not root it
# exits 77, so CTest reports a skip.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
source "$here/../common/xvfb.sh"
source "$here/../common/e2e_lib.sh"
source "$scripts/wine-in-netns.sh"

usage="usage: e2e_test.sh Tolvane.exe wintool.exe path/to/testlan"
exe=$(realpath "${1:?$usage}")
wintool=$(realpath "${2:?$usage}")
testlan=$(realpath "${3:?$usage}")

if [ "$(id -u)" -ne 0 ]; then
  echo "windows e2e: skipped: needs root to create network namespaces"
  exit 77
fi

fail() { echo "windows e2e: FAIL: $*" >&2; exit 1; }
note() { echo "windows e2e: $*"; }

for tool in wine wineserver xdotool tcpdump; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/bootstrap --test and scripts/build-windows install it)"
done

lan=twe-$$
# Each answer's row takes the window's 50 ms pause on its way into the list,
# and the sweep ends only once every row is in: 200 rows keep the sweep of
# step 6 going for 10 s at the least, and longer the busier the machine.
responders=200
work=$(mktemp -d /tmp/tolvane-wine-e2e.XXXXXX)
capture_pid="" app_pid=""

# Everything of Wine runs in the scanning host's namespace (wine-in-netns.sh).
look() { in_wine wine "$wintool" "$@"; }

# Wine's processes first: the program and every other one of this prefix.
cleanup() {
  local status=$?
  wine_netns_stop
  finish_run "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

keys() { xdotool key --delay 80 "$@"; }

# The control of the main window that holds the keyboard focus.
focused() { look focus Marisell | awk '{ print $1 }'; }

# Tab until control $1 has the focus, as a user watching the screen would.
tab_to() {
  local tries=40
  while [ "$(focused)" != "$1" ]; do
    (( tries-- > 0 )) || fail "Tab never reached control $1"
    keys Tab
  done
}

# The text of control $1 of window $2.
text_of() { look texts "$2" | awk -F'\t' -v id="$1" '$1 == id { print $2; exit }'; }

# --- The LAN, the X server, Wine, the capture, the program -------------------

"$testlan" up "$lan" --hosts "$responders" >/dev/null || fail "could not create the test LAN $lan"
start_xvfb || fail "no X server"
"$scripts/wine-prefix" "$work/prefix" || fail "could not make a Wine prefix"
wine_netns_start "$work/prefix" "$testlan" exec "$lan"

start_wake_capture "$testlan" "$lan" "$work/wake.pcap"

# `wait` on $! gives the program's status: `wine` passes it through.
(cd "$work" && in_wine wine "$exe" >"$work/app.log" 2>&1) &
app_pid=$!

if ! look wait Marisell 30; then
  # Seen only on a machine loaded far past its cores: say what was running.
  note "load: $(cut -d' ' -f1-3 /proc/loadavg); the program is $(kill -0 "$app_pid" 2>/dev/null && echo running || echo gone)"
  ps -eo pid,etime,time,stat,args | grep -iE '[w]ine|[T]olvane' | sed 's/^/  /' >&2 || true
  fail "the main window did not appear"
fi
# Keys go to the X input focus: the one X window of Wine's virtual desktop,
# which hands them to the active Wine window.
desktop=$(xdotool search --name 'Wine desktop' | head -1)
[ -n "$desktop" ] || fail "no Wine desktop window"
xdotool windowfocus --sync "$desktop"
# Wine's AnimateWindow shows the window at once, without the 800 ms reveal:
# active, it is whole and takes keys.
wait_for 10 '[ "$(look focus Marisell | awk "{ print \$2 }")" = active ]' || fail "the main window is not active"

# --- 1. The window and the adapter panel ---------------------------------------

look texts Marisell >"$work/controls"
[ "$(wc -l <"$work/controls")" -eq 35 ] || fail "expected 35 controls:"$'\n'"$(cat "$work/controls")"
expect_lan_hosts "$testlan" "$lan" "$work" "$responders"
# IDC_DESCRIPTION, IDC_MAC, IDC_TYPE, IDC_ADDRESS, IDC_MASK.
for expected in "1002 lan0" "1003 $scanner_mac" "1006 以太网适配器" "1004 $scanner_addr" "1005 255.255.255.0"; do
  shown=$(awk -F'\t' -v id="${expected%% *}" '$1 == id { print $2; exit }' "$work/controls")
  [ "$shown" = "${expected#* }" ] || fail "control ${expected%% *} shows '$shown', expected '${expected#* }'"
done
note "the window \"Marisell\" has its 35 controls; the panel shows lan0, $scanner_mac, $scanner_addr/255.255.255.0"

# --- 2. About from the window's menu -------------------------------------------

# Our item is the menu's last (Wine puts its own item above it): Up wraps to it.
keys alt+space
look menu Marisell 10 || fail "Alt+Space did not open the window's menu"
keys Up Return
look wait "关于 Marisell1.5" 10 || fail "Alt+Space and the About item did not open the About box"
look texts "关于 Marisell1.5" | grep -q "只有Tolvane.exe一个程序" || fail "the About box lacks its text"
keys Return
look gone "关于 Marisell1.5" 10 || fail "Enter did not close the About box"
note "Alt+Space, the About item: the About box opened, Enter closed it"

# --- 3. Wake from the keyboard --------------------------------------------------

# Each MAC field passes the focus on after two digits, the sixth to Wake,
# which Enter presses. Wine gives a key to the window that has the focus when
# the key arrives, so on a busy machine a digit typed ahead would land in the
# field before; each pair waits until the focus has moved on, as a user's eye.
tab_to 1012
next=1013
for pair in "0 0" "1 a" "2 b" "3 c" "4 d" "5 e"; do
  # shellcheck disable=SC2086
  keys $pair
  wait_for 10 '[ "$(focused)" = "$next" ]' || fail "after typing $pair the focus did not move on to control $next"
  next=$(( next == 1017 ? 1011 : next + 1 ))
done
keys Return
finish_capture "$work/wake.pcap" "$capture_pid"
capture_pid=""
check_wake_capture "$work/wake.pcap" 001a2b3c4d5e
note "wake-up datagram captured: 108 bytes to 255.255.255.255:5050 for 00-1A-2B-3C-4D-5E"

# --- 4. Probe, accept the end message, Save list ---------------------------------

tab_to 1007
keys space
look wait Tolvane 60 || fail "no message box after Probe"
[ "$(text_of -1 Tolvane)" = "探测完毕" ] || fail "the box after Probe says: $(look texts Tolvane)"
# E2E_SCREENSHOT=FILE keeps a picture of the window at this point (README).
if [ -n "${E2E_SCREENSHOT:-}" ]; then
  import -display "$DISPLAY" -window root "$E2E_SCREENSHOT" || note "no screenshot: import failed"
fi
keys Return
look gone Tolvane 10 || fail "Enter did not close the message box"
[ "$(look rows Marisell)" = $(( responders + 1 )) ] ||
  fail "the list holds $(look rows Marisell) rows, expected $(( responders + 1 ))"

tab_to 1009
keys space
expect_file_bytes "$work/saved.expected" "$work/IP_MAC.DAT" \
  "after Probe and Save list IP_MAC.DAT does not hold the $(( responders + 1 )) hosts, highest first"
note "Probe, \"探测完毕\", Save list: IP_MAC.DAT holds the $(( responders + 1 )) hosts, highest address first"

# --- 5. Clear list, Load list, Save list ----------------------------------------

tab_to 1008
keys space
wait_for 10 '[ "$(look rows Marisell)" = 0 ]' || fail "Clear list left rows"
# A private list stays private: the save keeps the file's mode.
chmod 600 "$work/IP_MAC.DAT"
tab_to 1010
keys space
wait_for 10 '[ "$(look rows Marisell)" = $(( responders + 1 )) ]' ||
  fail "Load list did not bring back $(( responders + 1 )) rows"
tab_to 1009
keys space
expect_file_bytes "$work/reloaded.expected" "$work/IP_MAC.DAT" \
  "Clear list, Load list, Save list did not give the reversed file"
[ "$(stat -c %a "$work/IP_MAC.DAT")" = 600 ] || fail "Save list made a 0600 file $(stat -c %a "$work/IP_MAC.DAT")"
note "Clear list, Load list, Save list: the file came back reversed, still 0600"


# --- 6. Escape in the middle of a sweep ------------------------------------------

# The sweep lasts while its rows go into the list one by one, each through
# the window's own thread and a pause (10 s for the 200 at the least): a
# busy machine that slows the keystroke slows the rows as well, so the key
# meets the sweep, not its message box, which Escape would only close. Escape goes out as
# soon as the first ARP request reaches the LAN, seen in a capture: asking
# the windows takes a Wine process, slow to start on a busy machine.
tab_to 1008
keys space
tab_to 1007
mac=${scanner_mac//-/:}
start_capture "$testlan" "$lan" "$work/sweep.pcap" arp and ether src "${mac,,}"
keys space
first_packet "$work/sweep.pcap" 10 || fail "Probe sent no ARP request"
keys Escape
expect_clean_exit 15 "Escape in the middle of a sweep"
note "Escape in the middle of a sweep: exit status 0"
note "PASS"
