#!/usr/bin/env bash
# Runs the Windows smoke programs under Wine on a private X server: the
# checks of tolvane_smoke from inside, then the program itself
# (tolvane_stubbed): its window must come up, be found from outside, take a
# screenshot when asked, and close with exit status 0 on WM_CLOSE
# (wintool reads and closes it), and its client area must be the template's
# size in SimSun's metrics.
# Makes its own Wine prefix (scripts/wine-prefix: fonts, virtual desktop)
# and removes it after.
# Sends nothing: the platform layer of the smoke program is stubbed.
# Usage: run.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail
build=$1
shot=${2:-}
dir=$(dirname "$(find "$build" -name tolvane_smoke.exe | head -1)")
[ -f "$dir/tolvane_smoke.exe" ] || { echo "no tolvane_smoke.exe under $build" >&2; exit 1; }
wintool=$(find "$build" -name wintool.exe | head -1)
[ -n "$wintool" ] || { echo "no wintool.exe under $build" >&2; exit 1; }

source "$(dirname "$0")/../../scripts/wine-in-netns.sh"
export WINEPREFIX=$(mktemp -d /tmp/tolvane-wine.XXXXXX)
cleanup() {
  wine_netns_stop
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
source "$(dirname "$0")/../common/xvfb.sh"
start_xvfb

rmdir "$WINEPREFIX"
"$(dirname "$0")/../../scripts/wine-prefix" "$WINEPREFIX"

# Here, in the namespace scripts/test-windows runs it in: it sends nothing.
wine_netns_start "$WINEPREFIX"
status=0
wine "$dir/tolvane_smoke.exe" || status=1
# Once more at 150 %: the columns must scale with the dialog.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wine "$dir/tolvane_smoke.exe" | grep -E "DPI|column|FAIL|failure" || status=1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1

wine "$dir/tolvane_stubbed.exe" &
app=$!
sleep 3
[ -n "$shot" ] && import -window root "$shot"
if wine "$wintool" wait Marisell 10; then
  echo "ok   the window \"Marisell\" is shown with $(wine "$wintool" texts Marisell | wc -l) controls"
  # The template's 439x302 dialog units at SimSun 9 pt's 6x12 px base units:
  # a CJK font with other metrics stretches every control.
  client=$(wine "$wintool" client Marisell)
  if [ "$client" = 659x453 ]; then echo "ok   its client area is 659x453, as on Windows"
  else echo "FAIL its client area is $client, not 659x453 (the font for 宋体, scripts/wine-prefix)"; status=1; fi
  wine "$wintool" close Marisell
else
  echo "FAIL no window \"Marisell\""; status=1
fi
if wait "$app"; then echo "ok   the program ends with status 0 on WM_CLOSE"
else echo "FAIL the program's exit status"; status=1; fi
exit $status
