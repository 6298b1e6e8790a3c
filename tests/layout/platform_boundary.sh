#!/bin/sh
# Only the OS layers may include their system's own headers: Windows headers
# (windows.h, winsock2.h, iphlpapi.h, ...) only under framework/win32/,
# platform/windows/ and text/win32/, Linux-only headers (linux/*,
# sys/prctl.h, sys/xattr.h, netlink, ...) only under platform/linux/. POSIX
# headers are not Linux's: platform/posix/ and the tests use them freely.
# Lists every offending include and fails when there is one.
#
# Checked: the C and C++ sources of every folder that builds into the
# two programs, the benchmark and the tests. Left out, being one system's by
# nature:
#   tests/windows/, tests/win32_smoke/  Windows programs run under Wine
#   tests/linux/, tests/net/            Linux files, namespaces and sockets
#   res/tolvane.rc.in                   a resource script, read by windres only
# Usage: platform_boundary.sh SOURCE_DIR
set -eu
root=$1
cd "$root"

includes() {
  grep -rnE --include='*.c' --include='*.cc' --include='*.cpp' --include='*.h' --include='*.hpp' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' \
    app cli wake discovery hostlist mac_vendor platform text res framework bench tests
}

windows_headers='[<"](win[a-z0-9_]*|ws2[a-z0-9_]*|mswsock|mstcpip|iphlpapi|iptypes|ipifcons|iprtrmib|ipmib|netioapi|aclapi|accctrl|sddl|psapi|tlhelp32|commctrl|commdlg|shellapi|shlobj|shlwapi|objbase|ole2|oleauto|combaseapi|uxtheme|dwmapi|mmsystem|ntstatus|ntdef|lmcons|userenv|versionhelpers|processthreadsapi|synchapi|fileapi|handleapi|errhandlingapi|heapapi|libloaderapi|sysinfoapi|tchar|richedit|setupapi|dbghelp|strsafe)\.h[>"]'
linux_headers='[<"](linux/|asm/|asm-generic/|netlink/|netpacket/|systemd/|sys/(prctl|xattr|capability|epoll|inotify|eventfd|signalfd|timerfd|fanotify|fsuid|sendfile|sysinfo|vfs|statfs|klog|personality|pidfd|auxv)\.h|mntent\.h|libudev\.h)'

status=0
# Lists the includes matching $1 (grep -E, case-insensitive when $4 is -i)
# outside the folders matching $2, under the heading $3.
check() {
  local pattern=$1 allowed=$2 heading=$3 flags=${4:-}
  local offenders
  offenders=$(includes | grep $flags -E "$pattern" | grep -vE "^($allowed)/" || true)
  if [ -n "$offenders" ]; then
    echo "$heading"
    echo "$offenders"
    status=1
  fi
}

check "$windows_headers" 'framework/win32|platform/windows|text/win32|tests/windows|tests/win32_smoke' \
  "Windows headers outside framework/win32/, platform/windows/ and text/win32/:" -i
check "$linux_headers" 'platform/linux|tests/linux|tests/net' "Linux-only headers outside platform/linux/:"

[ "$status" -eq 0 ] && echo "Windows headers only in framework/win32/, platform/windows/ and text/win32/, Linux-only headers only in platform/linux/"
exit "$status"
