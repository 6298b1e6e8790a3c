#!/usr/bin/env bash
# Runs the Windows smoke program under Wine on a private X server and, with
# a second argument, keeps the window up and saves a screenshot of it.
# Makes its own Wine prefix (fonts as windows.md describes: "宋体"/SimSun on
# AR PL UMing CN, Wine's UI fonts, a virtual desktop) and removes it after.
# Sends nothing: the platform layer of the smoke program is stubbed.
# Usage: run.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail
build=$1
shot=${2:-}
exe=$(find "$build" -name tolvane_smoke.exe | head -1)
[ -n "$exe" ] || { echo "no tolvane_smoke.exe under $build" >&2; exit 1; }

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
if [ -z "$shot" ]; then
  wine "$exe"
  exit $?
fi
wine "$exe" 8 &
smoke=$!
sleep 6
import -window root "$shot"
wait "$smoke"
