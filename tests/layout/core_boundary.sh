#!/bin/sh
# The core stands under both front ends and includes neither: no file of
# wake/, discovery/, hostlist/, platform/ or text/ includes a header of the
# window (app/), its resources and texts (res/), the window framework
# (framework/) or the command line (cli/). Lists every offending line and
# fails when there is one.
# Usage: core_boundary.sh SOURCE_DIR
set -eu
cd "$1"
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]'
offenders=$(grep -rnE "$include(\.\./)*(app|res|framework|cli)/" wake discovery hostlist platform text || true)
if [ -n "$offenders" ]; then
  echo "the core includes a front end:"
  echo "$offenders"
  exit 1
fi
echo "wake/, discovery/, hostlist/, platform/ and text/ include nothing of app/, res/, framework/ or cli/"
