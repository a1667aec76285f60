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
# Those that needed the second run are named at the end, so that a flaky
# test does not hide behind it; the status is ctest's.
log=Testing/Temporary/LastTest.log
rm -f "$log"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --repeat until-pass:2 -j "$jobs" || status=$?
if [[ -f $log ]]; then
  retried=$("$top/tools/passed_on_retry.sh" "$log")
  if [[ -n $retried ]]; then
    echo
    echo "Passed only on their second run:"
    sed 's/^/  /' <<<"$retried"
  fi
fi
exit "$status"
