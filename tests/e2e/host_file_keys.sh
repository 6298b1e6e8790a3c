#!/usr/bin/env bash
# Keyboard check of the list buttons on the real program: inside a test LAN
# and on a private X server, in a temporary directory holding a prepared
# IP_MAC.DAT, Tab to Load list and press Space, then Shift+Tab to Save list
# and press Space. The file must come back with its records in reverse
# order, byte for byte. Neither Probe nor Wake is ever pressed.
#
#   tests/e2e/host_file_keys.sh [path/to/tolvane] [display number]
# Needs root (namespaces), Xvfb and xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
binary=$(realpath "${1:-$root/build/tolvane}")
display=:${2:-95}
lan=th5-keys

[ "$(id -u)" -eq 0 ] || { echo "host_file_keys: needs root to make the test LAN" >&2; exit 77; }
[ -x "$binary" ] || { echo "host_file_keys: no program at $binary" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid="" runner_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$runner_pid" ] && wait "$runner_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  "$root/scripts/testlan" down "$lan" || true
  rm -rf "$work"
}
trap cleanup EXIT

# One 34-byte record: address text zero-padded to 16 bytes, MAC text to 18.
record() { printf '%s' "$1"; head -c $((16 - ${#1})) /dev/zero; printf '%s' "$2"; head -c $((18 - ${#2})) /dev/zero; }
{
  record 198.18.0.1 02-00-C6-12-00-01
  record 198.18.0.2 02-00-C6-12-00-02
  record 192.168.100.200 02-00-C6-12-00-03
} >"$work/IP_MAC.DAT"
{
  record 192.168.100.200 02-00-C6-12-00-03
  record 198.18.0.2 02-00-C6-12-00-02
  record 198.18.0.1 02-00-C6-12-00-01
} >"$work/expected"

"$root/scripts/testlan" up "$lan" --hosts 3 >/dev/null
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$work" && exec "$root/scripts/testlan" exec "$lan" env DISPLAY="$display" QT_QPA_PLATFORM=xcb \
  "$binary" >"$work/app.log" 2>&1) &
runner_pid=$!
export DISPLAY=$display
# `ip netns exec` runs the program as its child: find it through its window.
window=$(timeout 20 xdotool search --sync --onlyvisible --class tolvane 2>/dev/null | head -1 || true)
[ -n "$window" ] || { echo "host_file_keys: no window appeared" >&2; cat "$work/app.log" >&2; exit 1; }
app_pid=$(xdotool getwindowpid "$window")
timeout 10 xdotool windowfocus --sync "$window"
sleep 1.5  # the window's reveal animation

# The focus starts on the host list; ten tab stops on is Load list: adapter,
# description, MAC, type, address, mask, Probe, Clear list, Save list, Load list.
xdotool key --delay 80 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
sleep 0.5
xdotool key --delay 80 shift+Tab space
sleep 0.5

if cmp "$work/expected" "$work/IP_MAC.DAT"; then
  echo "host_file_keys: the saved file is the prepared one reversed, byte for byte"
else
  echo "host_file_keys: FAILED"; xxd "$work/IP_MAC.DAT" | head -8; cat "$work/app.log"; exit 1
fi
