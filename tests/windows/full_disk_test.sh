#!/usr/bin/env bash
# Runs the full-disk case of the Windows host file saves under Wine on a
# 512 KiB tmpfs, mounted in a mount namespace of its own. The wineserver
# opens the files, so it runs in that namespace too: on a copy of the prefix.
#
#   tests/windows/full_disk_test.sh host_file_saves_windows_test.exe path/to/wine-prefix
# Needs root to mount; otherwise it exits 77 (a CTest skip).
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "full_disk_test: skipped: mounting a tmpfs needs root"
  exit 77
fi
if [ "${1:-}" != --inside ]; then
  exec unshare --mount --propagation private -- "$0" --inside "$@"
fi
shift
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
source "$scripts/wine-in-netns.sh"
exe=$(realpath "${1:?usage: full_disk_test.sh test.exe wine-prefix}")
prefix=$(realpath "${2:?usage: full_disk_test.sh test.exe wine-prefix}")
[ -f "$prefix/system.reg" ] || { echo "full_disk_test: FAIL: no Wine prefix at $prefix" >&2; exit 1; }

work=$(mktemp -d /tmp/tolvane-wine-full.XXXXXX)
cleanup() {
  wine_netns_stop
  umount "$work/disk" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$scripts/wine-prefix" --copy "$prefix" "$work/prefix"
mkdir "$work/disk"
mount -t tmpfs -o size=512k tolvane-full "$work/disk"
wine_netns_start "$work/prefix"
export TOLVANE_FULL_DISK_DIR="Z:$work/disk"
output=$(in_wine wine "$exe" --gtest_filter='*FullDisk*' 2>&1) || { echo "$output"; exit 1; }
echo "$output" | grep -E '^\[ +(OK|SKIPPED|FAILED|PASSED) +\]'
if ! echo "$output" | grep -q '^\[       OK \] .*FullDisk'; then
  echo "full_disk_test: FAIL: the full-disk case did not run" >&2
  exit 1
fi
