#!/usr/bin/env bash
# Builds the two .debs (tolvane, tolvane-cli), checks them with lintian (no
# error, warning or info tag), installs them on this machine, checks that
# each binary is stripped and got CAP_NET_RAW, that the licence, changelog
# and manual pages are where Debian looks for them, that the command line
# has no toolkit in its dependencies or links, its completion and runs
# without a display, that the installed desktop entry validates, and that
# the installed program starts and shows its window under Xvfb, then
# removes the packages again.
# Needs root.
#   deb_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../common/xvfb.sh"
source "$(dirname "$0")/../common/e2e_lib.sh"
build=$1
[ "$(id -u)" -eq 0 ] || { echo "skipped: installing a package needs root"; exit 77; }
if dpkg-query -W -f='${Status}' tolvane 2>/dev/null | grep -q "install ok installed"; then
  echo "FAIL: a tolvane package is already installed; not touching it"; exit 1
fi

work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tolvane tolvane-cli >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb=$(ls "$work"/tolvane_*.deb)
cli_deb=$(ls "$work"/tolvane-cli_*.deb)
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "FAIL: Depends lacks the Qt 6 runtime"; exit 1; }
# The command line runs where no display or toolkit is: nothing of Qt or X.
if dpkg-deb -f "$cli_deb" Depends | grep -Eiq 'qt|libx|xcb|libgl'; then
  echo "FAIL: tolvane-cli depends on a toolkit: $(dpkg-deb -f "$cli_deb" Depends)"; exit 1
fi
# No lintian error, warning or information tag: each is fixed, or
# overridden with its reason in cmake/debian/lintian-overrides.in. The
# development build is hardened as the release is (cmake/platforms/linux.cmake),
# so the hardening tags are checked here too.
# Without lintian the package is not checked: a failure, not a quiet pass.
command -v lintian >/dev/null ||
  { echo "FAIL: lintian is missing (scripts/bootstrap --test installs it): the package was not checked"; exit 1; }
lintian --display-info --fail-on error,warning,info "$deb" "$cli_deb" ||
  { echo "FAIL: lintian reports the tags above"; exit 1; }
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" "$cli_deb" >/dev/null

for bin in /usr/bin/tolvane-cli; do
  [[ "$(getcap "$bin")" == *cap_net_raw* ]] || { echo "FAIL: $bin lacks cap_net_raw"; exit 1; }
  file -b "$bin" | grep -q ', stripped' || { echo "FAIL: $bin is not stripped"; exit 1; }
done
if ldd /usr/bin/tolvane-cli | grep -Eiq 'qt|libx|xcb|libgl'; then
  echo "FAIL: tolvane-cli links a toolkit:"; ldd /usr/bin/tolvane-cli; exit 1
fi
man -w tolvane-cli >/dev/null || { echo "FAIL: man finds no page for tolvane-cli"; exit 1; }
for f in /usr/share/doc/tolvane-cli/copyright /usr/share/doc/tolvane-cli/changelog.Debian.gz \
         /usr/share/bash-completion/completions/tolvane-cli; do
  [ -f "$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
# The completion offers the commands and a command's options.
words=$(bash -c 'source /usr/share/bash-completion/completions/tolvane-cli
  COMP_WORDS=(tolvane-cli pro); COMP_CWORD=1; _tolvane_cli; echo "${COMPREPLY[*]}"
  COMP_WORDS=(tolvane-cli probe --j); COMP_CWORD=2; _tolvane_cli; echo "${COMPREPLY[*]}"')
[ "$words" = $'probe\n--json' ] || { echo "FAIL: completion gave: $words"; exit 1; }
# The installed command line runs without any display, and says its version.
version=$(env -i PATH="$PATH" /usr/bin/tolvane-cli --version) || { echo "FAIL: tolvane-cli --version failed"; exit 1; }
[ "$version" = "tolvane-cli $(dpkg-deb -f "$cli_deb" Version | cut -d- -f1)" ] || { echo "FAIL: version said: $version"; exit 1; }

caps=$(getcap /usr/bin/tolvane)
echo "getcap: $caps"
[[ "$caps" == *cap_net_raw* ]] || { echo "FAIL: /usr/bin/tolvane lacks cap_net_raw"; exit 1; }
file -b /usr/bin/tolvane | grep -q ', stripped' || { echo "FAIL: /usr/bin/tolvane is not stripped"; exit 1; }
man -w tolvane >/dev/null || { echo "FAIL: man finds no page for tolvane"; exit 1; }
for f in /usr/share/doc/tolvane/copyright /usr/share/doc/tolvane/changelog.Debian.gz \
         /usr/share/applications/tolvane.desktop /usr/share/icons/hicolor/16x16/apps/tolvane.png \
         /usr/share/icons/hicolor/32x32/apps/tolvane.png /usr/share/icons/hicolor/scalable/apps/tolvane.svg; do
  [ -f "$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
# Menus skip an entry they cannot parse; warnings are shown, errors fail.
command -v desktop-file-validate >/dev/null || { echo "FAIL: desktop-file-validate missing (scripts/bootstrap --test installs it)"; exit 1; }
desktop-file-validate /usr/share/applications/tolvane.desktop ||
  { echo "FAIL: the installed desktop entry does not validate"; exit 1; }

# The installed program starts and shows its window; nothing is pressed.
# It gets a plain X session's environment, not the caller's: variables of a
# desktop session or a CI runner must not send it to another platform.
start_xvfb || { echo "FAIL: no X server"; exit 1; }
(cd "$work" && exec env -i PATH="$PATH" HOME="${HOME:-/root}" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
  /usr/bin/tolvane) >"$work/app.log" 2>&1 &
app_pid=$!
app_failed() { echo "FAIL: $*"; echo "program output:"; sed 's/^/  /' "$work/app.log"; exit 1; }
for _ in $(seq 300); do
  xdotool search --name '^Marisell$' >/dev/null 2>&1 && break
  kill -0 "$app_pid" 2>/dev/null || app_failed "the installed program exited at start"
  sleep 0.1
done
window=$(xdotool search --name '^Marisell$' | head -1) || app_failed "no window"
# No window manager runs here; the program activates its own window, so keys
# go to it once it holds the focus.
wait_for 10 '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]' || app_failed "the window never took the focus"
xdotool key Escape
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && app_failed "Escape did not close the window"
wait "$app_pid" && rc=0 || rc=$?
app_pid=""
[ "$rc" -eq 0 ] || app_failed "exit status $rc"
echo "deb test passed: both packages, no lintian tag, installed, stripped, capability granted, documented, desktop entry valid, window shown, exit 0, package removed"
