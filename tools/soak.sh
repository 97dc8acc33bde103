#!/usr/bin/env bash
# make soak: panelhost's memory and frame cost over long runs, under Wine, with
# the figures host/README.md quotes. Outside make test: it takes minutes.
#   1. play of ROWS frames (default 100000) of the aircraft panel's second
#      window: the resident size after the first 1000 frames and at the end
#      (goal: within 10%), and the peak;
#   2. a 2000-row play into an empty folder and into one already holding
#      20000 files (goal: the second takes at most 1.5 times the first);
#   3. bench --seconds SECONDS (default 3): it must end with its goals table,
#      its peak resident size under 512 MB.
# Exits 1 when a goal is not met. Usage: tools/soak.sh [ROWS] [SECONDS]
set -uo pipefail
cd "$(dirname "$0")/.."
rows=${1:-100000}
bench_seconds=${2:-3}
work=$(realpath -m out/soak)
rm -rf "$work"
mkdir -p "$work"
panelhost=(tools/wine/run-wine.sh build/native/wine-prefix dist/panelhost.exe)

# A trace of N rows, 18 a second, cycling through the example flight's rows.
make_trace() {
    python3 - "$1" "$2" <<'EOF'
import sys
n, out = int(sys.argv[1]), sys.argv[2]
lines = open('examples/aircraft-flight.csv').read().splitlines()
rows = [l for l in lines if l and not l.startswith('#') and not l.startswith('@')]
header, data = rows[0], rows[1:]
with open(out, 'w') as f:
    f.write(header + '\n')
    for i in range(n):
        fields = data[i % len(data)].split(',')
        fields[0] = '%.4f' % (i / 18.0)
        f.write(','.join(fields) + '\n')
EOF
}

# Runs a command, samples the largest panelhost.exe process's resident size
# (kB) every half second into FILE as "SECONDS KB FRAMES PEAK", FRAMES counted
# in FOLDER, PEAK the largest high-water mark the kernel keeps for one of them
# (a peak between two samples shows there too).
sampled() {
    local file=$1 folder=$2
    shift 2
    "$@" >"$file.log" 2>&1 &
    local pid=$! start
    start=$(date +%s.%N)
    : >"$file"
    while kill -0 "$pid" 2>/dev/null; do
        local most=0 high=0 rss hwm
        for p in $(pgrep -f 'panelhost\.exe' || true); do
            rss=$(awk '/^VmRSS/{print $2}' "/proc/$p/status" 2>/dev/null || echo 0)
            hwm=$(awk '/^VmHWM/{print $2}' "/proc/$p/status" 2>/dev/null || echo 0)
            [ "${rss:-0}" -gt "$most" ] && most=$rss
            [ "${hwm:-0}" -gt "$high" ] && high=$hwm
        done
        local frames
        frames=$(find "$folder" -maxdepth 1 -name 'frame-*.png' 2>/dev/null | wc -l)
        echo "$(since "$start") $most $frames $high" >>"$file"
        sleep 0.5
    done
    wait "$pid" || echo "  the command failed: see $file.log"
}

# Seconds since START (date +%s.%N); and whether an awk condition holds (1 or 0).
since() { awk -v now="$(date +%s.%N)" -v start="$1" 'BEGIN { printf "%.2f", now - start }'; }
holds() { awk "BEGIN { print ($1) ? 1 : 0 }"; }

failed=0
verdict() {  # verdict OK TEXT
    if [ "$1" = 1 ]; then echo "  met: $2"; else echo "  NOT MET: $2"; failed=1; fi
}

echo "1. play of $rows frames (window 1 of examples/aircraft.cfg)"
make_trace "$rows" "$work/long.csv"
sampled "$work/long.rss" "$work/long" \
    "${panelhost[@]}" play examples/aircraft.cfg "$work/long.csv" --window 1 --out-dir "$work/long"
read -r after_1000 end peak < <(awk '
    $3 >= 1000 && first == "" { first = $2 }
    $2 > 0 { last = $2 } $4 > peak { peak = $4 }
    END { print first, last, peak }' "$work/long.rss")
echo "  resident after 1000 frames ${after_1000} kB, at the end ${end} kB, peak ${peak} kB"
verdict "$(holds "$end <= $after_1000 * 1.1")" "the end within 10% of the size after 1000 frames"

echo "2. a 2000-row play into an empty folder and into one holding 20000 files"
make_trace 2000 "$work/short.csv"
mkdir -p "$work/full"
(cd "$work/full" && seq -f 'earlier-%05g.png' 0 19999 | xargs touch)
time_play() {
    local start
    start=$(date +%s.%N)
    "${panelhost[@]}" play examples/aircraft.cfg "$work/short.csv" --window 1 --out-dir "$1" \
        >"$1.log" 2>&1
    since "$start"
}
empty=$(time_play "$work/empty")
full=$(time_play "$work/full")
echo "  into an empty folder ${empty} s, into a full one ${full} s"
verdict "$(holds "$full <= $empty * 1.5")" "the full folder's play at most 1.5 times the empty one's"

echo "3. bench --seconds $bench_seconds"
mkdir -p "$work/bench"
sampled "$work/bench.rss" "$work/bench" "${panelhost[@]}" bench --seconds "$bench_seconds" || true
bench_peak=$(awk '$4 > peak { peak = $4 } END { print peak }' "$work/bench.rss")
echo "  peak resident ${bench_peak} kB"
verdict "$(grep -q '^goals ' "$work/bench.rss.log" && echo 1 || echo 0)" "bench printed its goals table"
verdict "$(holds "$bench_peak < 512 * 1024")" "bench's peak under 512 MB"
exit $failed
