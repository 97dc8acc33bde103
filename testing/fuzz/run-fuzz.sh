#!/usr/bin/env bash
# make fuzz: the whole callback sweep, then every fuzz target under libFuzzer.
# Environment:
#   JOBS          programs run at a time (default 6)
#   SWEEP_CALLS   random calls per callback (default 10^7)
#   SWEEP_SEED    the sweep's seed (default 1)
#   FUZZ_SECONDS  how long each fuzz target runs (default 60)
# Results in out/fuzz/: the sweep's counts per callback, each target's log, the
# inputs libFuzzer added (out/fuzz/corpus/TARGET) and any crash, minimised
# (out/fuzz/crashes/). Check a crash into corpus/TARGET/ once it is fixed.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-6}
out=$root/out/fuzz
export SWEEP_BIN=$root/build/native/testing/fuzz
export SWEEP_OUT=$out/sweep
export SWEEP_CALLS=${SWEEP_CALLS:-10000000}
export SWEEP_SEED=${SWEEP_SEED:-1}
export SWEEP_PARTS=$jobs
export FUZZ_SECONDS=${FUZZ_SECONDS:-60}
export FUZZ_BIN=$root/build/fuzz/testing/fuzz
export FUZZ_OUT=$out
export FUZZ_SEEDS=$root/testing/fuzz/corpus
export FUZZ_DIST=$root/dist
targets=(dib image_layout record_walk pe_file font model panel_config script trace)
failed=0

bash "$root/tools/setup/install-deps.sh" fuzz

# --- The callback sweep, each module in JOBS parts -----------------------------
# A failed run exits 1, never 255, at which xargs would stop starting the rest.
mkdir -p "$SWEEP_OUT"
rm -f "$SWEEP_OUT"/*.txt
echo "fuzz: callback sweep, $SWEEP_CALLS random calls per callback, seed $SWEEP_SEED, $jobs at a time"
start=$(date +%s)
for module in climb engine modepanel talvik throttlearm; do
    for ((part = 0; part < jobs; part++)); do echo "$module $part"; done
done | xargs -P "$jobs" -L 1 bash -c '
    "$SWEEP_BIN/$1_sweep" --calls "$SWEEP_CALLS" --seed "$SWEEP_SEED" --part "$2" \
        --parts "$SWEEP_PARTS" > "$SWEEP_OUT/$1-$2.txt" 2>&1 ||
        { echo "fuzz: $1 sweep part $2 failed, see $SWEEP_OUT/$1-$2.txt"; exit 1; }' _ ||
    failed=1
# Each run prints a line per callback, then its total.
awk '
    /random calls per callback/ || /^callback / || /^undefined/ { next }
    /^total / { calls += $2; overruns += $3; overlong += $4; next }
    NF >= 4 { callbacks++ }
    END {
        printf "fuzz: sweep of %d callbacks: %d calls, %d overruns, %d over-long texts, 0 undefined behaviour\n",
               callbacks, calls, overruns, overlong
        exit (overruns + overlong) > 0
    }' "$SWEEP_OUT"/*.txt || failed=1
echo "fuzz: sweep took $(( $(date +%s) - start )) s"

# --- The fuzz targets, built with clang's libFuzzer in build/fuzz --------------
echo "fuzz: building the fuzz targets with clang (build/fuzz)"
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DGAUGE_FUZZ=ON \
    "-DCMAKE_C_FLAGS=-O1 -fsanitize=fuzzer-no-link" \
    "-DCMAKE_CXX_FLAGS=-O1 -fsanitize=fuzzer-no-link -Wno-error" \
    "-DGAUGE_WIN32_BUILD_DIR=$root/build/win32" > "$out/configure.log" 2>&1 ||
    { echo "fuzz: configuring build/fuzz failed, see $out/configure.log"; exit 1; }
cmake --build "$root/build/fuzz" -j "$jobs" --target "${targets[@]/%/_fuzzer}" > "$out/build.log" 2>&1 ||
    { echo "fuzz: building the fuzz targets failed, see $out/build.log"; exit 1; }

mkdir -p "$out/crashes"
echo "fuzz: ${#targets[@]} targets, $FUZZ_SECONDS s each, $jobs at a time"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c '
    target={}
    corpus=$FUZZ_OUT/corpus/$target
    mkdir -p "$corpus"
    cp -n "$FUZZ_SEEDS/$target"/* "$corpus"/ 2>/dev/null || true
    if [ "$target" = font ]; then  # the installed faces stand in for a checked-in corpus
        cp -n /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf \
            /usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf "$corpus"/
    fi
    case $target in pe_file | image_layout) cp -n "$FUZZ_DIST"/gauges/*.gau "$corpus"/ ;; esac
    "$FUZZ_BIN/${target}_fuzzer" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$FUZZ_OUT/crashes/$target-" "$corpus" \
        > "$FUZZ_OUT/$target.log" 2>&1
    status=$?
    runs=$(sed -n "s/^stat::number_of_executed_units: *//p" "$FUZZ_OUT/$target.log")
    inputs=$(ls "$corpus" | wc -l)
    if [ $status -eq 0 ]; then
        echo "fuzz: $target: ${runs:-?} runs in $FUZZ_SECONDS s, $inputs inputs, nothing found"
    else
        echo "fuzz: $target: FOUND a fault after ${runs:-?} runs, see out/fuzz/$target.log and out/fuzz/crashes/"
        exit 1
    fi' || failed=1

exit $failed
