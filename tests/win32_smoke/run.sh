#!/usr/bin/env bash
# Runs the Windows smoke programs under Wine on a private X server: the
# checks of tolvane_smoke from inside, then the program itself
# (tolvane_stubbed): its window must come up, be found from outside, take a
# screenshot when asked, and close with exit status 0 on WM_CLOSE.
# Makes its own Wine prefix (fonts as windows.md describes: "宋体"/SimSun on
# AR PL UMing CN, Wine's UI fonts, a virtual desktop) and removes it after.
# Sends nothing: the platform layer of the smoke program is stubbed.
# Usage: run.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail
build=$1
shot=${2:-}
dir=$(dirname "$(find "$build" -name tolvane_smoke.exe | head -1)")
[ -f "$dir/tolvane_smoke.exe" ] || { echo "no tolvane_smoke.exe under $build" >&2; exit 1; }

export LANG=C.UTF-8 WINEDEBUG=-all WINEARCH=win64
export WINEPREFIX=$(mktemp -d /tmp/tolvane-wine.XXXXXX)
display=:$((50 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

DISPLAY= wineboot -u >/dev/null 2>&1
wineserver -w
cp /usr/share/wine/fonts/{marlett,tahoma,tahomabd}.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
reg() { wine reg add "$@" /f >/dev/null; }
subst='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
reg "$subst" /v 宋体 /d "AR PL UMing CN"
reg "$subst" /v SimSun /d "AR PL UMing CN"
link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for face in Tahoma "Tahoma Bold" "MS Shell Dlg" "MS Shell Dlg 2"; do
  reg "$link" /v "$face" /t REG_MULTI_SZ /d 'uming.ttc,AR PL UMing CN'
done
reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
reg 'HKCU\Software\Wine\Explorer' /v Desktop /d Default
reg 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768
wineserver -w

export DISPLAY=$display
wineserver -p
wine cmd /c exit 0 >/dev/null 2>&1 || true
status=0
wine "$dir/tolvane_smoke.exe" || status=1

wine "$dir/tolvane_stubbed.exe" &
app=$!
sleep 3
[ -n "$shot" ] && import -window root "$shot"
wine "$dir/find_window.exe" Marisell || status=1
if wait "$app"; then echo "ok   the program ends with status 0 on WM_CLOSE"
else echo "FAIL the program's exit status"; status=1; fi
exit $status
