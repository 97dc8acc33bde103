#!/usr/bin/env bash
# The Linux launcher, dist/panelhost, as the README has a user run it: a
# headless render on first use (which makes the launcher's Wine prefix), then
# the README's own `view` line, run as it stands from the project's folder
# under a virtual X server this test starts, must open the window showing the
# example panel; Q closes it. Without a display the launcher stays headless:
# `view` says there is no display and ends. Every wait polls with a bound.
# Exit 77 (skipped) only when Xvfb cannot start.
# Usage: launcher-view-test.sh README SOURCE_DIR DIST_DIR SCREEN_CHECK OUT_DIR
set -uo pipefail
readme=$1 source_dir=$2 dist=$3 screen_check=$4 out=$5

fail() { echo "launcher-view-test: $*" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"

# The README's view line: in a sh block, the launcher on the example panel.
view_line=$(awk '/^```sh$/ {inside = 1; next} /^```$/ {inside = 0} inside && /^panelhost view examples\/panel\.cfg$/' "$readme")
[ "$(echo "$view_line" | grep -c .)" -eq 1 ] || fail "README.md has no one line 'panelhost view examples/panel.cfg' in a sh block"

export PATH="$dist:$PATH"
export PANELHOST_WINEPREFIX=$out/wine-prefix
unset DISPLAY WAYLAND_DISPLAY
cd "$source_dir" || fail "no $source_dir"

# Headless, on first use: the prefix is made, and the picture is what the
# window must show (the panel after one cycle).
panelhost render examples/panel.cfg --out "$out/panel.png" 2>"$out/first-use.log" ||
    fail "a headless render through the launcher failed: $(cat "$out/first-use.log")"
grep -q "making a Wine prefix" "$out/first-use.log" || fail "the first use made no prefix of its own"
[ -f "$PANELHOST_WINEPREFIX/system.reg" ] || fail "no prefix in $PANELHOST_WINEPREFIX"

source "$(dirname "$(readlink -f "$0")")/virtual-display.sh"
start_virtual_display "$out" launcher-view-test
view_pid=""
cleanup() {
    [ -n "$view_pid" ] && kill "$view_pid" 2>/dev/null
    WINEPREFIX=$PANELHOST_WINEPREFIX wineserver -k 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

# Right after the headless run, in the same prefix: the README's line.
bash -c "$view_line" >"$out/view.log" 2>&1 &
view_pid=$!
wid=""
for _ in $(seq 120); do
    wid=$(xdotool search --name "^panelhost view - panel.cfg$" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    kill -0 "$view_pid" 2>/dev/null || fail "the window never opened: $(cat "$out/view.log")"
    sleep 0.5
done
[ -n "$wid" ] || fail "no window named 'panelhost view - panel.cfg'"
where=""
for _ in $(seq 120); do
    import -window root "$out/shot.png" 2>/dev/null && where=$("$screen_check" find "$out/shot.png" "$out/panel.png") && break
    sleep 0.5
done
[ -n "$where" ] || fail "the window never showed the example panel"
close_window_with_q "$wid" "$view_pid" "$out/view.log"
view_pid=""

# No display: the launcher does not make one up.
env -u DISPLAY timeout 120 panelhost view examples/panel.cfg >"$out/headless-view.log" 2>&1
status=$?
[ $status -eq 1 ] || fail "view without a display ended with status $status: $(cat "$out/headless-view.log")"
grep -q "cannot open a window (is there a display?)" "$out/headless-view.log" ||
    fail "view without a display said: $(cat "$out/headless-view.log")"
echo "launcher-view-test: all passed"
