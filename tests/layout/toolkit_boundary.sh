#!/bin/sh
# Only the framework's Qt backend may include Qt: the window, the handlers,
# the platform layer, the text conversion, the resources and the framework
# API are shared with the Win32 build, and the core and the text conversion
# with the command line, which has no toolkit. Lists every offending include
# and fails when there is one.
# Usage: toolkit_boundary.sh SOURCE_DIR
set -eu
root=$1
offenders=$(cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q|qt)' \
  app cli wake discovery hostlist mac_vendor platform text res framework | grep -v '^framework/qt/' || true)
if [ -n "$offenders" ]; then
  echo "Qt headers outside framework/qt/:"
  echo "$offenders"
  exit 1
fi
echo "no Qt header outside framework/qt/"
