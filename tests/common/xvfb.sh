# shellcheck shell=bash
# Sourced: the one way the tests and benchmarks start a private X server.
# The server picks a free display itself and names it (-displayfd), so test
# X servers never collide with each other or with one left running on the
# machine.
#   start_xvfb   exports DISPLAY and adds stopping the server to the EXIT
#                trap, ahead of what is there (so set your own trap first);
#                returns 1 with the server's words on stderr when no display
#                came up within 20 s
#   stop_xvfb    stops it at once; the trap then has nothing left to do
start_xvfb() {
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/bootstrap --test installs it)" >&2; return 1; }
  xvfb_log=$(mktemp /tmp/tolvane-xvfb.XXXXXX)
  local display="" fd
  # The server writes the display's number and a newline once it accepts
  # clients: the read returns then, or at once when the server gave up.
  exec {fd}< <(exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>&1 >/dev/null 2>"$xvfb_log")
  xvfb_pid=$!
  read -r -t 20 -u "$fd" display || true
  exec {fd}<&-
  _xvfb_register_stop
  if [[ ! "$display" =~ ^[0-9]+$ ]]; then
    echo "Xvfb did not start:" >&2
    cat "$xvfb_log" >&2
    stop_xvfb
    return 1
  fi
  export DISPLAY=:$display
}

stop_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  [ -n "${xvfb_log:-}" ] && rm -f "$xvfb_log"
  xvfb_pid="" xvfb_log=""
  return 0
}

# Runs stop_xvfb first on exit, then the trap that was there, with the exit
# status it would have seen; without errexit, so every step of both runs.
_xvfb_register_stop() {
  local previous
  previous=$(trap -p EXIT)
  previous=${previous#"trap -- "}
  previous=${previous%" EXIT"}
  eval "previous=$previous"
  # shellcheck disable=SC2064
  trap "xvfb_status=\$?; set +e; stop_xvfb; (exit \$xvfb_status); ${previous:-:}" EXIT
}
