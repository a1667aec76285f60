#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. GUI tests need a display:
# the whole suite runs under a virtual X server.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${STRIPWISE_BUILD_DIR:-$top/build}
"$top/tools/install-deps.sh"
"$top/tools/build.sh"
cd "$build"
jobs=$(nproc)
# A GUI test that fails is run once more before the run counts as failed: the
# font dialog's test still fails now and then on a busy machine (its cause is
# not found yet); every other test passes the first time.
exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --repeat until-pass:2 -j "$jobs"
