#!/usr/bin/env bash
# Runs the Windows host file tests under Wine as an ordinary user (nobody),
# for whom the system enforces what root may skip, such as the read-only
# attribute. Wine wants a prefix of the user's own: a copy of the given one.
#
#   tests/windows/as_user_test.sh host_file_windows_test.exe path/to/wine-prefix
# Needs root to act as another user; otherwise it exits 77 (a CTest skip).
set -euo pipefail
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
source "$scripts/wine-in-netns.sh"
exe=$(realpath "${1:?usage: as_user_test.sh test.exe wine-prefix}")
prefix=$(realpath "${2:?usage: as_user_test.sh test.exe wine-prefix}")

if [ "$(id -u)" -ne 0 ]; then
  echo "as_user_test: skipped: needs root to act as an ordinary user"
  exit 77
fi
[ -f "$prefix/system.reg" ] || { echo "as_user_test: FAIL: no Wine prefix at $prefix" >&2; exit 1; }

work=$(mktemp -d /tmp/tolvane-wine-user.XXXXXX)
cleanup() {
  wine_netns_stop
  rm -rf "$work"
}
trap cleanup EXIT

"$scripts/wine-prefix" --copy "$prefix" "$work/prefix"
cp "$exe" "$work/"
chown -R nobody:nogroup "$work"
chmod 700 "$work"

# Wine runs where this script runs (scripts/test-windows gives it a network
# namespace of its own), as nobody, with nothing of root's environment.
wine_netns_start "$work/prefix" setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env -i PATH="$PATH" HOME="$work"
# The test program is copied where nobody may read it; its temporary files
# go to the user's own %TEMP% in the prefix.
output=$(in_wine wine "$work/$(basename "$exe")" 2>&1) || { echo "$output"; exit 1; }
echo "$output" | grep -E '^\[ +(OK|SKIPPED|FAILED|PASSED) +\]'
if echo "$output" | grep -q '^\[  SKIPPED \]'; then
  echo "as_user_test: FAIL: a test skipped as an ordinary user" >&2
  exit 1
fi
