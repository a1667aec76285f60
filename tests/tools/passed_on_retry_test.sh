#!/usr/bin/env bash
# tools/passed_on_retry.sh on a small CTest log written here: one block per
# run, as `ctest --repeat until-pass:2` writes them.
# Usage: passed_on_retry_test.sh SCRIPT
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NUMBER NAME RESULT [OUTPUT]: one run's block.
run() {
    printf '%s Testing: %s\n%s Test: %s\nCommand: "/bin/true"\nDirectory: /tmp\n' "$1" "$2" "$1" "$2"
    printf '"%s" start time: Dec 17 04:49 UTC\nOutput:\n%s\n%s<end of output>\n' "$2" \
        ---------------------------------------------------------- "${4:+$4$'\n'}"
    printf 'Test time =   0.10 sec\n%s\n%s\n"%s" end time: Dec 17 04:49 UTC\n' \
        ---------------------------------------------------------- "$3" "$2"
    printf '"%s" time elapsed: 00:00:00\n%s\n\n' "$2" ----------------------------------------------------------
}
{
    echo "Start testing: Dec 17 04:49 UTC"
    echo ----------------------------------------------------------
    # A line of a test's output is never taken for a result or a test's name.
    run 1/7 Steady.Passes "Test Passed."
    run 2/7 "Window/Param.Flakes/0" "Test Failed." "Test Passed."
    run 3/7 Always.Fails "Test Failed."
    run 4/7 Output.SaysItFailed "Test Passed." "Test Failed."
    run 5/7 Output.NamesAnother "Test Passed." "3/7 Test: Always.Fails"
    run 2/7 "Window/Param.Flakes/0" "Test Passed."
    run 3/7 Always.Fails "Test Failed."
    run 6/7 Timed.Out "Test Failed."  # CTest logs a timeout as a failure
    run 7/7 Skipped.One $'Test Pass Reason:\nSkip regular expression found in output. Regex=[SKIP]'
    run 6/7 Timed.Out "Test Passed."
    echo "End testing: Dec 17 04:50 UTC"
} >"$work/LastTest.log"

expected=$'Window/Param.Flakes/0\nTimed.Out'
actual=$("$script" "$work/LastTest.log")
if [[ $actual != "$expected" ]]; then
    printf 'FAILED: expected\n%s\ngot\n%s\n' "$expected" "$actual" >&2
    exit 1
fi
echo "passed"
