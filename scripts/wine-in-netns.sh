# shellcheck shell=bash
# Sourced: the one way the tests and the benchmark run Wine where its traffic
# may go. Wine makes its sockets in the wineserver, so the wineserver of the
# prefix must live in the test LAN's network namespace: each run gets a
# prefix of its own (scripts/wine-prefix) and starts its wineserver there.
# The runner is the command that takes a command there: "$testlan" exec LAN,
# ip netns exec NAME, setpriv ... env -i ... for another user, or nothing
# for the caller's own namespace when it made one (unshare --net).
#   wine_netns_start PREFIX RUNNER...  one persistent wineserver for PREFIX
#                        and a warm-up process, so no program pays Wine's
#                        cold start and Wine's services hold none of the
#                        caller's pipes
#   in_wine CMD...       CMD through the runner, with wine_env (wine-env.sh,
#                        to which the caller may add) and WINEPREFIX
#   wine_netns_stop      ends every process of the prefix; nothing when no
#                        session was started
#   wine_lan_test TESTLAN LAN PREFIX
#                        for a test script over one test LAN: root or skip
#                        (77), the prefix or fail, a scratch folder in $work,
#                        and an exit trap that stops Wine, takes LAN down and
#                        removes $work
# shellcheck source=wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
wine_netns_prefix=""
wine_netns_runner=()

wine_netns_start() {
  wine_netns_prefix=$(realpath -- "$1")
  shift
  wine_netns_runner=("$@")
  in_wine wineserver -p
  in_wine wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
}

in_wine() { "${wine_netns_runner[@]}" env "${wine_env[@]}" WINEPREFIX="$wine_netns_prefix" "$@"; }

wine_netns_stop() {
  [ -n "$wine_netns_prefix" ] || return 0
  in_wine wineserver -k >/dev/null 2>&1 || true
  wine_netns_prefix=""
}

wine_lan_test() {
  wine_lan_testlan=$1 wine_lan_name=$2
  [ "$(id -u)" -eq 0 ] || { echo "needs root to make the test LAN"; exit 77; }
  [ -f "$3/system.reg" ] || { echo "FAIL: no Wine prefix at $3 (scripts/test-windows makes it)"; exit 1; }
  work=$(mktemp -d)
  trap wine_lan_test_end EXIT
}

wine_lan_test_end() {
  wine_netns_stop
  "$wine_lan_testlan" down "$wine_lan_name" >/dev/null 2>&1 || true
  rm -rf "$work"
}
