#!/usr/bin/env bash
# Prints, one a line, the tests of a CTest log (Testing/Temporary/LastTest.log)
# that failed and then passed when run again: with `--repeat until-pass:2` the
# run counts them as passed, and this is where they still show.
# Usage: passed_on_retry.sh LOG
set -euo pipefail
# Each run of a test is a block: "N/M Test: NAME", the test's output between
# "Output:" and "<end of output>", then "Test Passed." or "Test Failed.". A
# line of the test's own output is never taken for a result.
awk '
    /^Output:$/          { inOutput = 1; next }
    /^<end of output>$/  { inOutput = 0; next }
    inOutput             { next }
    /^[0-9]+\/[0-9]+ Test: / { name = substr($0, index($0, " Test: ") + 7); next }
    /^Test Failed\.$/    { failed[name] = 1; next }
    /^Test Passed\.$/    { if (name in failed) print name }
' "$1"
