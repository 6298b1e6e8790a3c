#!/usr/bin/env bash
# Runs the Windows program under Wine on a private X server, as a user
# starts it: tolvane_stubbed (the program with its platform layer stubbed)
# must bring its window up, be found from outside, take a screenshot when
# asked, and close with exit status 0 on WM_CLOSE (wintool reads and closes
# it); its client area must be the template's size in SimSun's metrics, and
# every control must stand where main_window_geometry.txt says, as it has
# since the window was first drawn at those metrics.
# Then the host list's columns once more at 150 % (window_system_test), as
# the dialog's own units scale. The window's behaviour is tested by the
# dialog tests; what only the system shows, by window_system_test.
# Makes its own Wine prefix (scripts/wine-prefix: fonts, virtual desktop)
# and removes it after. Sends nothing: the program's platform layer is stubbed.
# Usage: run.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
shot=${2:-}
find_exe() {
  local found
  found=$(find "$build" -name "$1" | head -1)
  [ -n "$found" ] || { echo "no $1 under $build" >&2; exit 1; }
  echo "$found"
}
stubbed=$(find_exe tolvane_stubbed.exe)
wintool=$(find_exe wintool.exe)
system_test=$(find_exe window_system_test.exe)

source "$here/../../scripts/wine-in-netns.sh"
export WINEPREFIX=$(mktemp -d /tmp/tolvane-wine.XXXXXX)
work=$(mktemp -d /tmp/tolvane-smoke.XXXXXX)
cleanup() {
  wine_netns_stop
  rm -rf "$WINEPREFIX" "$work"
}
trap cleanup EXIT
source "$here/../common/xvfb.sh"
start_xvfb

rmdir "$WINEPREFIX"
"$here/../../scripts/wine-prefix" "$WINEPREFIX"

# Here, in the namespace scripts/test-windows runs it in: it sends nothing.
wine_netns_start "$WINEPREFIX"
status=0

wine "$stubbed" &
app=$!
if wine "$wintool" wait Marisell 20; then
  [ -n "$shot" ] && import -window root "$shot"
  echo "ok   the window \"Marisell\" is shown with $(wine "$wintool" texts Marisell | wc -l) controls"
  # The template's 439x302 dialog units at SimSun 9 pt's 6x12 px base units:
  # a CJK font with other metrics stretches every control.
  client=$(wine "$wintool" client Marisell)
  if [ "$client" = 659x453 ]; then echo "ok   its client area is 659x453, as on Windows"
  else echo "FAIL its client area is $client, not 659x453 (the font for 宋体, scripts/wine-prefix)"; status=1; fi
  if wine "$wintool" geometry Marisell | diff -u "$here/main_window_geometry.txt" - ; then
    echo "ok   every control has its class and place"
  else echo "FAIL the controls moved (above: expected -, found +)"; status=1; fi
  wine "$wintool" close Marisell
else
  echo "FAIL no window \"Marisell\""; status=1
fi
if wait "$app"; then echo "ok   the program ends with status 0 on WM_CLOSE"
else echo "FAIL the program's exit status"; status=1; fi

# At 150 %: the columns must scale with the dialog.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
if wine "$system_test" --gtest_brief=1 --gtest_filter='*ColumnsAtTheScreensDpi*' \
     --gtest_output="xml:$(winepath -w "$work/dpi.xml")" && grep -q 'name="dpi" value="144"' "$work/dpi.xml"; then
  echo "ok   the host list's columns at 150 %"
else echo "FAIL the host list's columns at 150 %"; status=1; fi
exit $status
