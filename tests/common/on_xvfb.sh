#!/usr/bin/env bash
# Runs a test program on a private X server with no window manager, through
# Qt's X11 platform: what the offscreen platform cannot show, such as where
# a window lands when nobody draws frames around it.
#   on_xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
start_xvfb
QT_QPA_PLATFORM=xcb "$@"
