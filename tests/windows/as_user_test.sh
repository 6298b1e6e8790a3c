#!/usr/bin/env bash
# Runs the Windows host file tests under Wine as an ordinary user (nobody),
# for whom the system enforces what root may skip, such as the read-only
# attribute. Wine wants a prefix of the user's own: a copy of the given one.
#
#   tests/windows/as_user_test.sh host_file_windows_test.exe path/to/wine-prefix
# Needs root to act as another user; otherwise it exits 77 (a CTest skip).
set -euo pipefail
exe=$(realpath "${1:?usage: as_user_test.sh test.exe wine-prefix}")
prefix=$(realpath "${2:?usage: as_user_test.sh test.exe wine-prefix}")

if [ "$(id -u)" -ne 0 ]; then
  echo "as_user_test: skipped: needs root to act as an ordinary user"
  exit 77
fi
[ -f "$prefix/system.reg" ] || { echo "as_user_test: FAIL: no Wine prefix at $prefix" >&2; exit 1; }

work=$(mktemp -d /tmp/tolvane-wine-user.XXXXXX)
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups
  env -i PATH="$PATH" HOME="$work" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=")
cleanup() {
  "${as_user[@]}" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

cp -a "$prefix" "$work/prefix"
# Debian's wineserver names its socket directory in this file; the copy
# needs one of its own.
rm -f "$work/prefix/wineserver"
cp "$exe" "$work/"
chown -R nobody:nogroup "$work"
chmod 700 "$work"

# The test program is copied where nobody may read it; its temporary files
# go to the user's own %TEMP% in the prefix.
output=$("${as_user[@]}" wine "$work/$(basename "$exe")" 2>&1) || { echo "$output"; exit 1; }
echo "$output" | grep -E '^\[ +(OK|SKIPPED|FAILED|PASSED) +\]'
if echo "$output" | grep -q '^\[  SKIPPED \]'; then
  echo "as_user_test: FAIL: a test skipped as an ordinary user" >&2
  exit 1
fi
