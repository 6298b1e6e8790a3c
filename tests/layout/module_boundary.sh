#!/bin/sh
# The two modules under the program stand alone. The window framework's
# sources include only framework/ and text/ headers besides the system's
# and the toolkit's (no app/, res/, wake/, discovery/, hostlist/ or
# platform/ header): the program hands it what it needs at start
# (framework/resources.h), and text/ is the conversion it shares with the
# core. The text conversion includes only text/ headers besides the
# system's. Neither one's build names a file outside its folder. Lists every
# offending line and fails when there is one.
# Usage: module_boundary.sh SOURCE_DIR
set -eu
root=$1
cd "$root"
include='#[[:space:]]*include[[:space:]]*'
project='(app|res|wake|discovery|hostlist|platform|framework|text|cli|tests|bench)/'

# Lists what folder $1 includes or builds from outside itself and the
# folders matching $2.
outside() {
  local dir=$1 allowed=$2
  grep -rnE "^[[:space:]]*$include\"" "$dir" | grep -vE ":[[:space:]]*$include\"($allowed)/" || true
  grep -rnE "^[[:space:]]*$include<$project" "$dir" | grep -vE ":[[:space:]]*$include<($allowed)/" || true
  grep -rnE 'CMAKE_SOURCE_DIR\}/|\.\./' --include=CMakeLists.txt "$dir" || true
}

status=0
for module in "framework framework|text" "text text"; do
  set -- $module
  offenders=$(outside "$1" "$2")
  if [ -n "$offenders" ]; then
    echo "$1/ reaches outside itself:"
    echo "$offenders"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "framework/ includes nothing outside itself but text/, text/ nothing outside itself"
exit "$status"
