#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (or $STRIPWISE_SANITIZE_DIR) and runs the whole suite there.
# Any memory error, leak or undefined behaviour fails the run. Leaks are
# reported except for the one-time caches of two libraries the program uses:
# fontconfig's configuration and x265's encoder tables (tools/lsan.supp).
# Then the barcode and canvas tests are built with ThreadSanitizer into
# build-tsan/ (or $STRIPWISE_TSAN_DIR) and the drawing of every type on several
# threads at once and the sequence export on worker threads run there: any
# data race fails the run.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${STRIPWISE_SANITIZE_DIR:-$top/build-sanitize}
"$top/tools/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTRIPWISE_SANITIZE=ON \
      -DSTRIPWISE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/tools/lsan.supp:print_suppressions=0"
# GTK draws without OpenGL here: under the virtual X server it would load
# Mesa's software driver, which keeps an allocation to the end of the process.
export GDK_DEBUG=gl-disable
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "${STRIPWISE_TEST_JOBS:-$(nproc)}"

# ThreadSanitizer cannot share a build with AddressSanitizer, so the barcode
# and canvas tests are built once more on their own.
tsan=${STRIPWISE_TSAN_DIR:-$top/build-tsan}
cmake -S "$top" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTRIPWISE_SANITIZE_THREAD=ON \
      -DSTRIPWISE_BUILD_BENCH=OFF -DSTRIPWISE_BUILD_APP=OFF >/dev/null
cmake --build "$tsan" --target test_barcode test_canvas
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$top/tools/tsan.supp"
STRIPWISE_RESOURCES="$top/resources" "$tsan/bin/test_barcode" --gtest_filter='ConcurrentDrawingTest.*'
STRIPWISE_RESOURCES="$top/resources" "$tsan/bin/test_canvas" --gtest_filter='ThreadsFixture.*'
