# A virtual X server for a window test, and the way such a test closes its
# window, sourced by the test:
#     start_virtual_display OUT_DIR TEST_NAME
# starts Xvfb on a display number nobody uses (Xvfb picks it and writes it to
# OUT_DIR/display), waits for it with a bound, sets xvfb_pid and exports
# DISPLAY. When Xvfb cannot start, the test is skipped: exit 77.
start_virtual_display() {
    local out=$1 test_name=$2
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$out/display" ] && break
        kill -0 $xvfb_pid 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$out/display" ] || ! xdpyinfo -display ":$(cat "$out/display")" >/dev/null 2>&1; then
        kill $xvfb_pid 2>/dev/null
        echo "$test_name: SKIPPED: Xvfb cannot start (see $out/xvfb.log)"
        exit 77
    fi
    export DISPLAY=":$(cat "$out/display")"
}

#     close_window_with_q WINDOW_ID PID LOG
# presses Q in the window as a user would and waits, with a bound, for its
# program to end; fails through the test's own fail() unless it ended with
# status 0 (LOG, the program's output, is shown then).
close_window_with_q() {
    local wid=$1 pid=$2 log=$3
    xdotool windowfocus --sync "$wid" key q
    for _ in $(seq 60); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.5
    done
    kill -0 "$pid" 2>/dev/null && fail "Q did not close the window"
    wait "$pid"
    local status=$?
    [ $status -eq 0 ] || fail "the window ended with status $status: $(cat "$log")"
}
