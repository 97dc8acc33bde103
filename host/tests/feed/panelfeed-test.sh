#!/usr/bin/env bash
# panelfeed.gau under Wine. Its lamp: not configured without a port, sending,
# failing on a bad address, a refused send and a missing Winsock, the gauge
# running on each time. Then end to end: process A plays the aircraft trace
# with panelfeed.gau placed beside the panel, acting as the simulator, and
# process B, fed by it on loopback, draws the same panel row by row; B's
# pictures must equal A's pixel for pixel, for both windows. Every wait is
# bounded; nothing sleeps on a guess.
# Usage: panelfeed-test.sh PANELHOST.exe RUN_WINE PREFIX FEED_SENDER EXAMPLES OUT_DIR
set -uo pipefail

panelhost=$1 run_wine=$2 prefix=$3 sender=$4 examples=$5 out=$6
dist=$(dirname "$panelhost")
rm -rf "$out"
mkdir -p "$out"
fail() { echo "panelfeed-test: $*" >&2; exit 1; }
source "$(dirname "$0")/fed-runs.sh"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

# A gauges folder of the five with panelfeed.gau beside them, and its settings.
gauges_with_feed() {  # DIR INI_TEXT
    mkdir -p "$1"
    cp "$dist"/gauges/*.gau "$dist/extras/panelfeed.gau" "$1/"
    [ -z "$2" ] || printf '%s' "$2" >"$1/panelfeed.ini"
}

# ---- The lamp ----------------------------------------------------------------
port=$("$sender" free-port) || fail "no free port"
# The lamp follows the sender's own thread, a moment behind the update: the
# script lets that moment pass with a wait on a feed nobody sends to.
cat >"$out/lamp.script" <<'SCRIPT'
gauge panelfeed!panelfeed at 0,0
set 65 = 1300.5
cycles 1
wait 0.3 seconds
cycles 1
expect picture panelfeed#1 = LAMP
set 65 = 1
cycles 5
wait 0.3 seconds
cycles 1
expect picture panelfeed#1 = LAMP
SCRIPT
lamp_case() {  # NAME LAMP INI_TEXT [DLL_OVERRIDES]
    local dir=$out/lamp-$1
    gauges_with_feed "$dir" "$3"
    sed "s/LAMP/$2/" "$out/lamp.script" >"$dir/lamp.script"
    local quiet
    quiet=$("$sender" free-port) || fail "no free port"
    DLL_OVERRIDES=${4:-} "$run_wine" "$prefix" "$panelhost" run "$(z "$dir/lamp.script")" \
        --gauges "$(z "$dir")" --feed "udp:$quiet" >"$dir/out" 2>"$dir/err" ||
        { cat "$dir/err" >&2; fail "lamp $1: not picture $2"; }
}
lamp_case not-configured 1 ""
lamp_case no-port 1 $'[panelfeed]\r\naddress=127.0.0.1\r\n'
lamp_case sending 0 $'[panelfeed]\r\nport='"$port"$'\r\n'
lamp_case bad-address 2 $'[panelfeed]\r\naddress=127.0.0\r\nport='"$port"$'\r\n'
lamp_case bad-port 2 $'[panelfeed]\r\nport=70000\r\n'
lamp_case refused-send 2 $'[panelfeed]\r\naddress=255.255.255.255\r\nport='"$port"$'\r\n'
lamp_case no-winsock 2 $'[panelfeed]\r\nport='"$port"$'\r\n' "wsock32=d"

# ---- What it reads: every variable the five modules read, and none else ------
reads() {  # MODULE.gau: the ids its gauges read, as inspect lists them
    "$run_wine" "$prefix" "$panelhost" inspect "$(z "$1")" 2>/dev/null | awk '
        /variables_read:/ { inside = 1; header = 1; next }
        inside && header { header = 0; next }
        inside && $1 ~ /^[0-9]+$/ { print $1; next }
        { inside = 0 }'
}
for m in climb engine modepanel talvik throttlearm; do reads "$dist/gauges/$m.gau"; done |
    sort -un >"$out/five-read"
reads "$dist/extras/panelfeed.gau" | sort -un >"$out/feed-reads"
[ "$(wc -l <"$out/five-read")" -ge 31 ] || fail "the five modules read only $(wc -l <"$out/five-read") variables"
diff "$out/five-read" "$out/feed-reads" >&2 || fail "panelfeed reads other variables than the five modules"

# ---- End to end ------------------------------------------------------------
trace=$examples/aircraft-flight.csv
# B's script from the trace: the cycles play runs for each row (18 a second,
# at least one, one for the last row) and, for each row that changes a value
# (the first against the model's zeros), one datagram that changed something.
b_script() {  # WINDOW
    awk -F, -v examples="$(z "$examples")" -v window="$1" '
        /^#/ || NF == 0 { next }
        !header { header = 1; columns = NF; next }
        { rows++; for (i = 1; i <= NF; i++) value[rows, i] = $i + 0 }
        END {
            print "panel " examples "/aircraft.cfg"
            start = value[1, 1]; done = 0
            for (r = 1; r <= rows; r++) {
                changed = 0
                for (i = 2; i <= columns; i++) {
                    before = r == 1 ? 0 : value[r - 1, i]
                    if (value[r, i] != before) changed = 1
                }
                if (changed) print "wait 1 changes within 60"
                if (r < rows) {
                    due = int((value[r + 1, 1] - start) * 18 + 0.5)
                    n = due - done; if (n < 1) n = 1; done += n
                } else n = 1
                print "cycles " n
                printf "snapshot frame-%04d.png window %d\n", r, window
            }
        }' "$trace"
}

end_to_end() {  # WINDOW
    local w=$1 dir=$out/window-$1
    mkdir -p "$dir/b"
    local feed_port
    feed_port=$("$sender" free-port) || fail "no free port"
    gauges_with_feed "$dir/a-gauges" $'[panelfeed]\r\naddress=127.0.0.1\r\nport='"$feed_port"$'\r\n'
    { cat "$examples/aircraft.cfg"; printf '\n[Window02]\nsize_mm=40,24\ngauge00=panelfeed!panelfeed, 0, 0\n'; } \
        >"$dir/a.cfg"
    b_script "$w" >"$dir/b/b.script"
    "$run_wine" "$prefix" "$panelhost" run "$(z "$dir/b/b.script")" --gauges "$(z "$dist/gauges")" \
        --rate-limit on --feed "udp:$feed_port" >"$dir/b.out" 2>"$dir/b.err" &
    local b_pid=$!
    pids+=("$b_pid")
    wait_listening "$b_pid" "$dir/b.err" || fail "B did not listen"
    "$run_wine" "$prefix" "$panelhost" play "$(z "$dir/a.cfg")" "$(z "$trace")" --window "$w" \
        --gauges "$(z "$dir/a-gauges")" --out-dir "$(z "$dir/a")" >"$dir/a.out" 2>"$dir/a.err" ||
        { cat "$dir/a.err" >&2; fail "A (play) failed"; }
    wait_ended "$b_pid" || { cat "$dir/b.err" >&2; fail "B (window $w) failed"; }
    local frames=0
    for a in "$dir"/a/frame-*.png; do
        local b=$dir/b/$(basename "$a")
        [ -f "$b" ] || fail "B has no $(basename "$a")"
        local differ
        differ=$(compare -metric AE "$a" "$b" null: 2>&1) || true
        [ "$differ" = "0" ] || fail "window $w $(basename "$a"): $differ pixels differ"
        frames=$((frames + 1))
    done
    [ "$frames" -gt 40 ] || fail "window $w: only $frames frames"
    echo "panelfeed-test: window $w: $frames frames of B equal A's"
}
end_to_end 0
end_to_end 1
echo "panelfeed-test: all held"
