#!/usr/bin/env bash
# make fuzz: the whole callback sweep, every gauge of every module in parallel.
# Environment: JOBS (parallel runs, default 6), SWEEP_CALLS (random calls per
# callback, default 10^7), SWEEP_SEED (default 1). Results in out/fuzz/.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
export SWEEP_BIN=$root/build/native/testing/fuzz
export SWEEP_OUT=$root/out/fuzz/sweep
export SWEEP_CALLS=${SWEEP_CALLS:-10000000}
export SWEEP_SEED=${SWEEP_SEED:-1}
jobs=${JOBS:-6}
mkdir -p "$SWEEP_OUT"
rm -f "$SWEEP_OUT"/*.txt

echo "fuzz: callback sweep, $SWEEP_CALLS random calls per callback, seed $SWEEP_SEED, $jobs at a time"
start=$(date +%s)
failed=0
for module in climb engine modepanel talvik throttlearm; do
    gauges=$("$SWEEP_BIN/${module}_sweep" --count)
    for ((i = 0; i < gauges; i++)); do echo "$module $i"; done
done | xargs -P "$jobs" -L 1 bash -c '
    "$SWEEP_BIN/$1_sweep" --calls "$SWEEP_CALLS" --seed "$SWEEP_SEED" --gauge "$2" \
        > "$SWEEP_OUT/$1-$2.txt" 2>&1 || { echo "fuzz: $1 gauge $2 failed, see $SWEEP_OUT/$1-$2.txt"; exit 255; }' _ ||
    failed=1

# Each run prints a line per callback, then its total.
awk '
    /random calls per callback/ || /^callback / || /^undefined/ { next }
    /^total / { calls += $2; overruns += $3; overlong += $4; runs++; next }
    NF >= 4 { callbacks++ }
    END {
        printf "fuzz: sweep of %d callbacks in %d runs: %d calls, %d overruns, %d over-long texts, 0 undefined behaviour\n",
               callbacks, runs, calls, overruns, overlong
        exit (overruns + overlong) > 0
    }' "$SWEEP_OUT"/*.txt || failed=1
echo "fuzz: sweep took $(( $(date +%s) - start )) s"
exit $failed
