#!/usr/bin/env bash
# panelhost run --feed under Wine, fed on loopback by feed_sender: malformed,
# oversized, reordered and unknown-id datagrams among good ones; a flood of
# 10^5 datagrams while the panel draws; the sender going silent; a sender that
# --feed-from does not name. Every wait is bounded; nothing sleeps on a guess.
# Usage: feed-receive-test.sh PANELHOST.exe RUN_WINE PREFIX FEED_SENDER OUT_DIR
set -uo pipefail

panelhost=$1 run_wine=$2 prefix=$3 sender=$4 out=$5
gauges=$(dirname "$panelhost")/gauges
rm -rf "$out"
mkdir -p "$out"
fail() { echo "feed-receive-test: $*" >&2; exit 1; }
source "$(dirname "$0")/fed-runs.sh"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

# Starts `panelhost run SCRIPT --feed udp:PORT [ARGS...]` in the background
# and waits until it listens; sets `run_pid` and `port`.
start_fed_run() {
    local name=$1
    shift
    port=$("$sender" free-port) || fail "no free port"
    "$run_wine" "$prefix" "$panelhost" run "$(z "$out/$name.script")" --gauges "$(z "$gauges")" \
        --feed "udp:$port" "$@" >"$out/$name.out" 2>"$out/$name.err" &
    run_pid=$!
    pids+=("$run_pid")
    wait_listening "$run_pid" "$out/$name.err" || fail "$name: panelhost did not start listening"
}

finish_run() { wait_ended "$run_pid"; }

expect_line() {  # FILE REGEX
    grep -qE -- "$2" "$1" || { cat "$1" >&2; fail "no line of $(basename "$1") matches: $2"; }
}

# ---- Malformed, oversized, reordered, unknown ids; then silence ----------
long=$(printf '65=1,%.0s' $(seq 400))
long=${long%,}  # 2000 bytes
cat >"$out/mixed.lines" <<LINES
seq=1,364=1,65=100
65=abc
$long
seq=3,65=1300.5,nosuch=5,999=1
seq=2,65=7
6\x015=1
seq=4,vertical_speed=1300.5,power_1=1
seq=5,65=1300.5,0x16C=1
LINES
cat >"$out/mixed.script" <<'SCRIPT'
gauge climb!ZEL CLIMB at 0,0
wait 4 datagrams within 60
cycles 1
expect var 65 = 1300.5
expect var 364 = 1
expect picture "ZEL CLIMB"#1 = 0
expect needle "ZEL CLIMB"#1 = 1000 within 0.5
wait 2.5 seconds
SCRIPT
start_fed_run mixed
"$sender" lines "$port" "$out/mixed.lines" || fail "mixed: the sender failed"
finish_run || { cat "$out/mixed.err" >&2; fail "mixed: the run failed"; }
err=$out/mixed.err
expect_line "$err" '^panelhost: warning: feed: malformed datagram from 127\.0\.0\.1:[0-9]+: "65=abc\\n" \(byte 3: a value that is not a decimal number\); later ones are counted$'
expect_line "$err" '^panelhost: warning: feed: unknown id nosuch \(the model file gives no variable that alias\); its pairs are skipped$'
expect_line "$err" '^panelhost: warning: feed: unknown id 999 '
expect_line "$err" '^panelhost: feed lost: nothing from 127\.0\.0\.1:[0-9]+ for 2 s$'
expect_line "$err" "^panelhost: feed 127\.0\.0\.1:$port: 8 datagrams from 127\.0\.0\.1:[0-9]+, feed lost, 3 malformed \(first \"65=abc\\\\n\" .*\), 1 late$"

# ---- A flood of 10^5 datagrams while the panel draws ----------------------
{
    echo 'gauge climb!ZEL CLIMB at 0,0'
    echo 'set 364 = 1'
    echo 'wait 1 datagrams within 60'
    for _ in $(seq 100); do
        echo 'wait 0.02 seconds'
        echo 'cycles 1'
    done
    # The sender's last value ends the wait, however long a loaded machine
    # takes to work through the flood.
    echo 'wait var 65 = -1300.5 within 90'
    echo 'cycles 1'
    echo 'expect needle "ZEL CLIMB"#1 = -1000 within 0.5'
} >"$out/flood.script"
start_fed_run flood
rm -f "$out/flood.stop"
"$sender" flood "$port" 100000 "seq=100001,65=-1300.5" "$out/flood.stop" &
pids+=($!)
finish_run || { cat "$out/flood.err" >&2; fail "flood: the run failed"; }
touch "$out/flood.stop"
expect_line "$out/flood.err" "^panelhost: feed 127\.0\.0\.1:$port: [0-9]+ datagrams from 127\.0\.0\.1:[0-9]+"

# ---- A value that never comes: the wait for it ends in time, and says so --
printf '65=3\n' >"$out/holds.lines"
printf 'wait 1 datagrams within 60\nwait var 65 = 7 within 1\n' >"$out/holds.script"
start_fed_run holds
"$sender" lines "$port" "$out/holds.lines" || fail "holds: the sender failed"
finish_run && fail "holds: the run did not fail"
expect_line "$out/holds.err" "^panelhost: .*/holds\.script:2: waited 1 s for var 65 = 7, it holds 3 \(feed 127\.0\.0\.1:$port: 1 datagrams from 127\.0\.0\.1:[0-9]+\)$"

# ---- Only the sender --feed-from names ------------------------------------
printf '65=1\n' >"$out/other.lines"
printf 'wait 1 datagrams within 3\n' >"$out/other.script"
start_fed_run other --feed-from 127.0.0.2
# A second panelhost on the same port is refused with one line, and exit 1.
"$run_wine" "$prefix" "$panelhost" run "$(z "$out/other.script")" --feed "udp:$port" \
    >"$out/taken.out" 2>"$out/taken.err"
[ $? -eq 1 ] || fail "a second listener on port $port was not refused"
expect_line "$out/taken.err" "^panelhost: cannot listen on udp:127\.0\.0\.1:$port: the port is in use$"
"$sender" lines "$port" "$out/other.lines" || fail "other: the sender failed"
finish_run && fail "other: a datagram from a sender not named was taken"
expect_line "$out/other.err" "^panelhost: .*/other\.script:1: waited 3 s for 1 datagrams, 0 came \(feed 127\.0\.0\.1:$port: waiting, 1 from other senders\)$"
echo "feed-receive-test: all held"
