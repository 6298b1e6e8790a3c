# Sourced by the shell tests that show the real window. Starts an X server on
# a display it picks itself (-displayfd), so test X servers never collide with
# each other or with one left running on the machine, and exports DISPLAY.
#   start_xvfb WORK_DIR   sets xvfb_pid; returns 1 with the server's log on
#                         stderr when no display came up within 20 s
start_xvfb() {
  local work=$1 tries=200
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  while (( tries-- > 0 )); do
    if [ -s "$work/display" ]; then
      export DISPLAY=:$(tr -d '[:space:]' <"$work/display")
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  return 1
}
