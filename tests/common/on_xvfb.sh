#!/usr/bin/env bash
# Runs a test program on a private X server with no window manager, through
# Qt's X11 platform: what the offscreen platform cannot show, such as where
# a window lands when nobody draws frames around it.
#   on_xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
command -v Xvfb >/dev/null || { echo "on_xvfb: Xvfb is not installed (scripts/bootstrap --test installs it)" >&2; exit 1; }
work=$(mktemp -d /tmp/tolvane-xvfb.XXXXXX)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb "$work"
QT_QPA_PLATFORM=xcb "$@"
