#!/usr/bin/env bash
# The bash completion over this build's tolvane-cli: after wake the
# addresses kept in the host file the command would read (IP_MAC.DAT, or
# --file's), after --save= file names, after help the commands.
# Usage: completion_test.sh COMPLETION_SCRIPT TOLVANE_CLI
set -u
script=$1 cli=$2
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/bin" && ln -s "$cli" "$dir/bin/tolvane-cli"
# A host file record: the address and the MAC in zero-padded fields of 16 and 18 bytes.
record() { printf '%s' "$1"; head -c $((16 - ${#1})) /dev/zero; printf '%s' "$2"; head -c $((18 - ${#2})) /dev/zero; }
{ record 198.18.0.10 02-00-C6-12-00-0A; record 198.18.0.11 02-00-C6-12-00-0B; } > "$dir/IP_MAC.DAT"
record 198.18.7.1 02-00-C6-12-07-01 > "$dir/other.dat"
touch "$dir/saved.dat"

# complete WORD... : what the completion offers for the last word.
complete_words() {
  (cd "$dir" && PATH="$dir/bin:$PATH" bash -c 'source "$0"; COMP_WORDS=("${@}"); COMP_CWORD=$(( $# - 1 ))
    _tolvane_cli; printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' "$script" "$@")
}

failed=0
check() {
  local want=$1; shift
  local got; got=$(complete_words "$@")
  if [ "$got" != "$want" ]; then echo "FAIL: tolvane-cli ${*:2}: offered '$got', wanted '$want'"; failed=1; fi
}
check "198.18.0.10 198.18.0.11 " tolvane-cli wake 198.18
check "198.18.7.1 " tolvane-cli wake --file other.dat ""
check "saved.dat " tolvane-cli probe --save = sa
check "--save=saved.dat " tolvane-cli probe --save=sa
check "probe " tolvane-cli help pr
check "--quiet " tolvane-cli probe --qu
exit $failed
