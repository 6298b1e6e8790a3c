#!/usr/bin/env bash
# Names the tests a stage of scripts/test skipped. CTest and GoogleTest count
# a skip as no failure, so a root run, where every test can run, fails on
# each skip not listed with its reason in tests/allowed_skips.txt. Other
# users only get the list: the network tests need root.
#   check_skips.sh STAGE --junit FILE       CTest's --output-junit file
#   check_skips.sh STAGE --gtest-log FILE   a GoogleTest program's output
set -euo pipefail
usage="usage: check_skips.sh STAGE (--junit|--gtest-log) FILE"
stage=${1:?$usage} kind=${2:?$usage} file=${3:?$usage}
allowed=$(dirname "$0")/allowed_skips.txt
[ -f "$file" ] || { echo "check_skips: $stage: no results at $file" >&2; exit 1; }

case "$kind" in
  # A skipped (or otherwise not run) test: status="notrun" on its testcase line.
  --junit) skipped=$(sed -n 's/^[[:space:]]*<testcase name="\([^"]*\)".* status="notrun".*/\1/p' "$file") ;;
  --gtest-log) skipped=$(sed -n 's/^\[  SKIPPED \] \([^ ]*\).*/\1/p' "$file" | grep -v '^[0-9]*$' | sort -u || true) ;;
  *) echo "$usage" >&2; exit 2 ;;
esac

is_allowed() {
  local name=$1 pattern reason
  while read -r pattern reason; do
    case "$pattern" in ''|'#'*) continue ;; esac
    # shellcheck disable=SC2254
    case "$name" in $pattern) [ -n "$reason" ] && return 0 ;; esac
  done <"$allowed"
  return 1
}

unexpected=()
while IFS= read -r name; do
  [ -n "$name" ] || continue
  if is_allowed "$name"; then
    echo "check_skips: $stage: skipped, as allowed: $name"
  else
    unexpected+=("$name")
  fi
done <<<"$skipped"

[ ${#unexpected[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "check_skips: $stage: ${#unexpected[@]} tests skipped (as root they would run):"
  printf 'check_skips:   %s\n' "${unexpected[@]}"
  exit 0
fi
echo "check_skips: $stage: FAIL: ${#unexpected[@]} tests skipped in a root run, none of them on tests/allowed_skips.txt:" >&2
printf 'check_skips:   %s\n' "${unexpected[@]}" >&2
exit 1
