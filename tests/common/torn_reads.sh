#!/usr/bin/env bash
# Readers beside saves in place, with real processes: three host_file_saver
# processes save lists of their own into one file that has a second name
# (so every save rewrites it in place) while `tolvane-cli list` reads it
# LISTS times. Every list must be one writer's whole list: a read that
# meets a save half-way would mix two. Prints how many lists were torn and
# fails if any was, or if a list or a saver failed otherwise.
#
#   tests/common/torn_reads.sh [--wine PREFIX] tolvane-cli host_file_saver LISTS [ROWS]
# With --wine both programs are the Windows build, run under Wine on a copy
# of PREFIX in the caller's network namespace (scripts/test-windows and
# bench/torn_reads_run give it one of its own). ROWS: the first writer's
# rows (default 2000; the others have two and three times as many).
set -euo pipefail
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
prefix=""
if [ "${1:-}" = --wine ]; then
  prefix=$(realpath "${2:?--wine needs a prefix}")
  shift 2
fi
usage="usage: torn_reads.sh [--wine PREFIX] tolvane-cli host_file_saver LISTS [ROWS]"
cli=$(realpath "${1:?$usage}")
saver=$(realpath "${2:?$usage}")
lists=${3:?$usage}
rows=${4:-2000}

work=$(mktemp -d /tmp/tolvane-torn.XXXXXX)
savers=()
run=()
cleanup() {
  local pid
  for pid in "${savers[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${savers[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -z "$prefix" ] || wine_netns_stop
  rm -rf "$work"
}
trap cleanup EXIT
if [ -n "$prefix" ]; then
  source "$scripts/wine-in-netns.sh"
  "$scripts/wine-prefix" --copy "$prefix" "$work/prefix"
  wine_netns_start "$work/prefix"
  run=(in_wine wine)
fi

file=$work/IP_MAC.DAT
# What `list` prints for each writer's whole list, and for the first file.
"${run[@]}" "$saver" 9 "$rows" 1 "$file"
ln "$file" "$work/second"
for writer in 9 1 2 3; do
  [ "$writer" = 9 ] && ref=$file || ref=$work/whole$writer.DAT
  [ "$writer" = 9 ] || "${run[@]}" "$saver" "$writer" $(( rows * writer )) 1 "$ref"
  "${run[@]}" "$cli" list --csv --no-vendor "$ref" | tr -d '\r' | md5sum >>"$work/whole"
done

for writer in 1 2 3; do
  "${run[@]}" "$saver" "$writer" $(( rows * writer )) 0 "$file" 2>"$work/saver$writer.log" &
  savers+=($!)
done

torn=0 failed=0
for (( i = 0; i < lists; i++ )); do
  if ! "${run[@]}" "$cli" list --csv --no-vendor "$file" 2>"$work/list.err" | tr -d '\r' | md5sum >"$work/seen"; then
    failed=$(( failed + 1 ))
    echo "list failed: $(cat "$work/list.err")" >&2
    continue
  fi
  grep -qxF -f "$work/seen" "$work/whole" || torn=$(( torn + 1 ))
done

for pid in "${savers[@]}"; do
  kill -0 "$pid" 2>/dev/null || { echo "torn_reads: FAIL: a saver ended early: $(cat "$work"/saver*.log)" >&2; exit 1; }
done
echo "torn_reads: $torn of $lists lists torn, $failed failed ($([ -n "$prefix" ] && echo wine || echo linux))"
[ "$torn" -eq 0 ] && [ "$failed" -eq 0 ]
