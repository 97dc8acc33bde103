#!/usr/bin/env bash
# Runs one command twice at the same time and succeeds only when both runs do:
# for commands that keep files of their own while they run, which two runs
# side by side (a test suite in one Wine prefix) must not share.
# Usage: run-twice-at-once.sh COMMAND [ARGS...]
set -uo pipefail
first=$(mktemp)
second=$(mktemp)
trap 'rm -f "$first" "$second"' EXIT
"$@" >"$first" 2>&1 &
a=$!
"$@" >"$second" 2>&1 &
b=$!
wait $a
first_status=$?
wait $b
second_status=$?
echo "--- first run (exit $first_status)"; cat "$first"
echo "--- second run (exit $second_status)"; cat "$second"
[ "$first_status" -eq 0 ] && [ "$second_status" -eq 0 ]
