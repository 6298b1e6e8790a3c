# Sourced by the end-to-end tests of both builds: the checks on what the
# program left behind (a capture of the wake-up datagram, the host file),
# which are the same whichever window system drove it, and the end of a run.
# The caller defines fail MESSAGE (ends the test) and note MESSAGE, and sets
# testlan, lan, work, and the PIDs app_pid and capture_pid ("" for none).

# The end of every run, from the EXIT trap with the test's status $1: ends the
# processes the test started, each by its own PID (other captures may be
# running), shows the program's output if the test failed,
# removes the test LAN and $work, and exits with that status.
finish_run() {
  local status=$1 pid
  set +e  # every step must run, whatever the one before it did
  for pid in $app_pid $capture_pid; do kill "$pid" 2>/dev/null; done
  for pid in $app_pid $capture_pid; do wait "$pid" 2>/dev/null; done
  if [ "$status" -ne 0 ] && [ -s "$work/app.log" ]; then
    echo "program output:" >&2
    sed 's/^/  /' "$work/app.log" >&2
  fi
  "$testlan" down "$lan" >/dev/null 2>&1
  rm -rf "$work"
  exit "$status"
}

# Polls a shell condition every 0.1 s for up to $1 seconds.
wait_for() {
  local tries=$(( $1 * 10 )); shift
  while (( tries-- > 0 )); do
    if eval "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Whether X window $1 shows whole: the Linux window's 800 ms reveal grows it
# from the centre through a shape, which it removes at the end.
revealed() { xwininfo -shape -id "$1" 2>/dev/null | grep -q "No window shape defined"; }

# Starts capturing on the responders' side of test LAN $2 (testlan $1) into
# file $3 what the tcpdump filter in the rest of the arguments lets through,
# and sets capture_pid once it listens.
start_capture() {
  local testlan=$1 lan=$2 pcap=$3 log=$3.log
  shift 3
  # The log is there before tcpdump is: on a busy machine the first look at
  # it can come before the background job has opened it.
  : >"$log"
  "$testlan" lan-exec "$lan" tcpdump -i trunk -n --immediate-mode -B 8192 -U -w "$pcap" "$@" 2>"$log" &
  capture_pid=$!
  wait_for 20 'grep -q "listening on" "$log"' || fail "tcpdump did not start: $(cat "$log")"
}

# The wake-up port of test LAN $2 (testlan $1) into file $3.
start_wake_capture() { start_capture "$1" "$2" "$3" udp port 5050; }

# Waits up to $2 seconds for the first packet in capture file $1.
first_packet() {
  local pcap=$1
  wait_for "$2" '[ "$(stat -c %s "$pcap" 2>/dev/null || echo 0)" -gt 24 ]'
}

# Waits up to 10 s for the first packet in capture file $1, half a second
# more for a late second one, then stops the capture, process $2.
finish_capture() {
  first_packet "$1" 10 || fail "no wake-up datagram was captured at the peer"
  sleep 0.5
  kill -INT "$2"
  wait "$2" 2>/dev/null || true
}

# Exactly one datagram in capture $1: 108 bytes to 255.255.255.255:5050 whose
# payload is six 0xFF then MAC $2 (twelve hex digits) seventeen times.
check_wake_capture() {
  local pcap=$1 mac=$2 summary escaped
  summary=$(tcpdump -r "$pcap" -nn 2>/dev/null)
  [ "$(printf '%s\n' "$summary" | grep -c .)" -eq 1 ] || fail "expected one datagram, captured:"$'\n'"$summary"
  [[ "$summary" == *" > 255.255.255.255.5050: UDP, length 108" ]] ||
    fail "the datagram is not 108 bytes to 255.255.255.255:5050: $summary"
  escaped=$(sed 's/../\\x&/g' <<<"$mac")
  {
    printf '\xff\xff\xff\xff\xff\xff'
    for _ in $(seq 17); do printf "$escaped"; done
  } >"$pcap.expected"
  # pcap header 24 bytes + record header 16, then Ethernet 14 + IPv4 20 + UDP 8.
  tail -c +$(( 24 + 16 + 42 + 1 )) "$pcap" | head -c 108 >"$pcap.payload"
  cmp -s "$pcap.expected" "$pcap.payload" || fail "wrong wake-up payload:"$'\n'"$(xxd "$pcap.payload")"
}

# The host file's bytes for the "address mac" lines on stdin, in their order:
# 34-byte records, the address text zero-padded to 16 bytes and the MAC text
# (upper case, dashes) to 18.
host_file_bytes() {
  local addr mac
  while read -r addr mac; do
    mac=${mac^^}
    mac=${mac//:/-}
    printf '%s' "$addr"; head -c $(( 16 - ${#addr} )) /dev/zero
    printf '%s' "$mac"; head -c $(( 18 - ${#mac} )) /dev/zero
  done
}

# Waits up to $1 seconds for the program (app_pid) to end, and fails unless
# it ended with status 0; $2 says what was meant to end it.
expect_clean_exit() {
  local status=0
  wait_for "$1" '! kill -0 "$app_pid" 2>/dev/null' || fail "$2 did not end the program"
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "the program exited with status $status"
}

# Waits up to 10 s for file $2 to hold exactly the bytes of file $1; fails
# with both dumped and message $3 if it never does.
expect_file_bytes() {
  local expected=$1 actual=$2
  wait_for 10 'cmp -s "$expected" "$actual"' && return 0
  echo "expected:" >&2; xxd "$expected" >&2
  echo "$actual:" >&2; xxd "$actual" >&2 || true
  fail "$3"
}

# Reads the scanning host's address and MAC (lan0 of test LAN $2, made by
# testlan $1) into scanner_addr and scanner_mac (upper case, dashes), and
# writes into directory $3 the host files a sweep must give: saved.expected
# (every responder and the scanner, highest address first, as the list shows
# them) and reloaded.expected (lowest first: Load list puts each record it
# reads at the top). $4: how many responders the LAN has.
expect_lan_hosts() {
  local testlan=$1 lan=$2 dir=$3 responders=$4
  scanner_addr=$("$testlan" exec "$lan" ip -o -4 addr show dev lan0 | awk '{ sub("/.*", "", $4); print $4; exit }')
  scanner_mac=$("$testlan" exec "$lan" ip -o link show dev lan0 |
    awk '{ for (i = 1; i < NF; i++) if ($i == "link/ether") print toupper($(i + 1)) }')
  [ -n "$scanner_addr" ] && [ -n "$scanner_mac" ] || fail "could not read the scanner's address and MAC"
  scanner_mac=${scanner_mac//:/-}
  {
    "$testlan" hosts "$lan"
    echo "$scanner_addr $scanner_mac"
  } | sort -t. -k1,1nr -k2,2nr -k3,3nr -k4,4nr >"$dir/hosts"
  [ "$(wc -l <"$dir/hosts")" -eq $(( responders + 1 )) ] ||
    fail "the LAN does not have $responders responders: $(cat "$dir/hosts")"
  host_file_bytes <"$dir/hosts" >"$dir/saved.expected"
  tac "$dir/hosts" | host_file_bytes >"$dir/reloaded.expected"
}
