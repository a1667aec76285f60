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
# A test that fails is run once more before the run counts as failed: the
# window's tests drive a real display and can be upset by a busy machine.
exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --repeat until-pass:2 -j "$jobs"
