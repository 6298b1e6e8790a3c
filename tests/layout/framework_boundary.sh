#!/bin/sh
# The window framework stands alone: its sources include only framework/
# headers besides the system's and the toolkit's (no app/, res/, wake/,
# discovery/, hostlist/ or platform/ header), and its build names no file
# outside framework/. The program hands it what it needs at start
# (framework/resources.h). Lists every offending line and fails when there
# is one.
# Usage: framework_boundary.sh SOURCE_DIR
set -eu
root=$1
cd "$root"
include='#[[:space:]]*include[[:space:]]*'
offenders=$( {
  grep -rnE "^[[:space:]]*$include\"" framework | grep -vE ":[[:space:]]*$include\"framework/" || true
  grep -rnE "^[[:space:]]*$include<(app|res|wake|discovery|hostlist|platform|tests|bench)/" framework || true
  grep -rnE 'CMAKE_SOURCE_DIR\}/|\.\./' --include=CMakeLists.txt framework || true
} )
if [ -n "$offenders" ]; then
  echo "framework/ reaches outside itself:"
  echo "$offenders"
  exit 1
fi
echo "framework/ includes and builds nothing outside itself"
