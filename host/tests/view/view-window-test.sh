#!/usr/bin/env bash
# The live window under a virtual X server of its own: opens the example panel,
# clicks HDG, hovers the autothrottle switch, types variables into the side pane,
# records all that and replays it with `panelhost run`; tries the A, S, P and N keys;
# puts another build of a module, a broken file, another module and the good one
# back under the open window; shows one gauge alone. What the screen shows is
# compared pixel for pixel with what `run` and `render` draw. Every wait polls with a bound;
# nothing sleeps on a guess. Exit 77 (skipped) only when Xvfb cannot start.
# Usage: view-window-test.sh PANELHOST.exe EXAMPLES_DIR SCREEN_CHECK OUT_DIR RUN_WINE SHARED_PREFIX
#                            OTHER_THROTTLEARM.gau FEED_SENDER
# OTHER_THROTTLEARM.gau: another build of throttlearm.gau that looks different.
set -uo pipefail

panelhost=$1 examples=$2 screen_check=$3 out=$4 run_wine=$5 shared_prefix=$6 other_build=$7
feed_sender=$8
rm -rf "$out"
mkdir -p "$out"
gauges=$out/gauges
cp -r "$(dirname "$panelhost")/gauges" "$gauges"

fail() { echo "view-window-test: $*" >&2; exit 1; }

source "$(dirname "$run_wine")/virtual-display.sh"
start_virtual_display "$out" view-window-test

# A Wine prefix of its own: the shared one runs headless, and a Wine desktop
# started without a display stays without one.
export WINEPREFIX=$(realpath -m "$out/../wine-prefix-view")
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
view_pid=""
cleanup() {
    [ -n "$view_pid" ] && kill "$view_pid" 2>/dev/null
    wineserver -k 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
(
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || { wineboot --init >/dev/null 2>&1; wineserver --wait; }
) 9>"$WINEPREFIX.lock"

z() { echo "Z:$1"; }
headless() { "$run_wine" "$shared_prefix" "$panelhost" "$@"; }

# What the window must show, drawn by `panelhost run` (the same drawing).
cat >"$out/reference.script" <<SCRIPT
panel $(z "$examples/panel.cfg")
cycles 1
snapshot before.png
click 60,27 in "ZEL10 Autopilot Panel"
cycles 1
snapshot hdg.png
set 364 = 1
set 65 = 1700
cycles 1
snapshot climb.png
SCRIPT
cat >"$out/keys.script" <<SCRIPT
panel $(z "$examples/panel.cfg")
cycles 1
snapshot areas.png areas
set 364 = 1
set 65 = 1700
cycles 1
snapshot climbing.png
SCRIPT
headless run "$(z "$out/keys.script")" --gauges "$(z "$gauges")" || fail "the references for the keys"
headless run "$(z "$out/reference.script")" --gauges "$(z "$gauges")" || fail "the reference pictures"
# The panel with the other build of the switch.
other_gauges=$out/other-gauges
cp -r "$gauges" "$other_gauges"
cp "$other_build" "$other_gauges/throttlearm.gau"
printf 'panel %s\ncycles 1\nsnapshot other.png\n' "$(z "$examples/panel.cfg")" >"$out/other.script"
headless run "$(z "$out/other.script")" --gauges "$(z "$other_gauges")" || fail "the other build's picture"
"$screen_check" match "$out/other.png" "$out/before.png" 0 0 >/dev/null && fail "the other build looks the same"

shot() { import -window root "$out/shot.png" 2>/dev/null; }
# Polls (up to 60 s) until the screen shows PICTURE where the panel lies.
wait_for_picture() {
    for _ in $(seq 120); do
        shot && "$screen_check" match "$out/shot.png" "$1" $panel_x $panel_y >/dev/null && return 0
        kill -0 "$view_pid" 2>/dev/null || fail "the window ended while waiting for $1"
        sleep 0.5
    done
    "$screen_check" match "$out/shot.png" "$1" $panel_x $panel_y
    fail "the window never showed $(basename "$1")"
}
wait_for_name() {
    for _ in $(seq 120); do
        xdotool search --name "$1" >/dev/null 2>&1 && return 0
        sleep 0.5
    done
    fail "no window named '$1'"
}
# Starts the window on a panel file (the example's by default) and finds where
# the panel lies on the screen.
open_view() {
    local panel_file=$examples/panel.cfg
    if [ "${1:-}" = "--panel" ]; then
        panel_file=$2
        shift 2
    fi
    wine "$panelhost" view "$(z "$panel_file")" --gauges "$(z "$gauges")" "$@" >"$out/view.log" 2>&1 &
    view_pid=$!
    wait_for_name "^panelhost view"
    wid=$(xdotool search --name "^panelhost view" | head -1)
    for _ in $(seq 120); do
        shot && where=$("$screen_check" find "$out/shot.png" "$out/before.png") && break
        sleep 0.5
    done
    [ -n "${where:-}" ] || fail "the panel never showed on the screen"
    read -r panel_x panel_y <<<"$where"
}
close_view() {
    close_window_with_q "$wid" "$view_pid" "$out/view.log"
    view_pid=""
}

# 1. Click HDG: the lamp lights and the annunciator shows HDG.
open_view --record "$(z "$out/recorded.script")"
xdotool mousemove $((panel_x + 60)) $((panel_y + 27)) click 1
wait_for_picture "$out/hdg.png"
eval "$(xdotool getwindowgeometry --shell "$wid")"
convert "$out/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/view-window.png"

# 2. Hover the autothrottle switch (twice its size at 370, 20): its help text.
xdotool mousemove $((panel_x + 399)) $((panel_y + 46))
wait_for_name "^help 0xa439: Autothrottle arm switch$"
xdotool mousemove 1590 990  # off the window: the tooltip goes and covers nothing

# 3. Power and a climb typed into the side pane: the needle moves. A value
# typed after a nudge replaces what the nudge put in the box (the box holds
# 1601 when 65=1700 is typed).
xdotool windowfocus --sync "$wid" key Tab
xdotool type --delay 20 "364=1"
xdotool key Return
xdotool type --delay 20 "65=1600"
xdotool key Return Up
xdotool type --delay 20 "65=1700"
xdotool key Return Tab
wait_for_picture "$out/climb.png"
close_view

# 4. The recording replays green, and fails with one expectation changed.
[ -f "$out/recorded.script" ] || fail "no recorded script"
grep -q '^click 60,27 in "ZEL10 Autopilot Panel"$' "$out/recorded.script" || fail "the click is not recorded"
grep -q '^set 65 = 1700$' "$out/recorded.script" || fail "the typed value is not recorded"
grep -q '^set 65 = 1601$' "$out/recorded.script" || fail "the nudged value is not recorded"
grep '^set ' "$out/recorded.script" | grep -vqx 'set 364 = 1\|set 65 = 1600\|set 65 = 1601\|set 65 = 1700' &&
    fail "the recording holds values never shown: $(grep '^set ' "$out/recorded.script")"
headless run "$(z "$out/recorded.script")" --gauges "$(z "$gauges")" || fail "the recorded script does not pass"
sed '0,/^expect text "talvik"#6 = "HDG"$/s//expect text "talvik"#6 = "NAV"/' "$out/recorded.script" >"$out/edited.script"
cmp -s "$out/recorded.script" "$out/edited.script" && fail "the recording has no HDG expectation to change"
headless run "$(z "$out/edited.script")" --gauges "$(z "$gauges")" >"$out/edited.log" 2>&1
[ $? -eq 1 ] || fail "the edited recording did not fail"
grep -q 'expected text "NAV", found "HDG"' "$out/edited.log" || fail "unexpected failure: $(cat "$out/edited.log")"

# 5. Keys: A outlines the click areas as `run` does; S writes a snapshot beside
# the panel file (a copy of the example's, so the source tree stays clean); P
# pauses and N runs one cycle.
cp "$examples/panel.cfg" "$out/panel.cfg"
open_view --panel "$out/panel.cfg"
xdotool windowfocus --sync "$wid" key a
wait_for_picture "$out/areas.png"
xdotool key s
for _ in $(seq 60); do  # until it is there and whole
    "$screen_check" match "$out/panel-view-1.png" "$out/areas.png" 0 0 >/dev/null 2>&1 && break
    sleep 0.5
done
"$screen_check" match "$out/panel-view-1.png" "$out/areas.png" 0 0 || fail "S did not write the panel as shown"
xdotool key a
wait_for_picture "$out/before.png"
# P pauses: values typed in change nothing drawn until N runs one cycle. Two
# seconds are some 36 cycles at the simulator's rate.
xdotool key p Tab
xdotool type --delay 20 "364=1"
xdotool key Return
xdotool type --delay 20 "65=1700"
xdotool key Return Tab
sleep 2
shot
"$screen_check" match "$out/shot.png" "$out/before.png" $panel_x $panel_y >/dev/null || fail "a cycle ran while paused"
xdotool key n
wait_for_picture "$out/climbing.png"
xdotool key p Tab
xdotool type --delay 20 "364=0"
xdotool key Return
xdotool type --delay 20 "65=0"
xdotool key Return Tab
wait_for_picture "$out/before.png"
# Session > Start recording, then the same item, now Stop recording and write.
xdotool key alt+s r
xdotool key alt+s w
for _ in $(seq 60); do
    [ -s "$out/panel-view-1.script" ] && break
    sleep 0.5
done
grep -q '^# recorded by panelhost view$' "$out/panel-view-1.script" 2>/dev/null ||
    fail "Stop recording did not write panel-view-1.script"
close_view

# 5b. The splitter between the panel and the side pane: dragged left, the pane
# widens over the panel's right part; dragged back, the whole panel shows again.
# Zoomed in, the window grows, and stays on the screen when zoomed beyond it
# (the zoom held to the room: view_test's zoom_to_fit cases; Wine too keeps a
# window within the screen, so this alone would not see a missing hold).
# A --set and a --fail that no gauge uses are warned of on standard error once
# the gauges have run a cycle, as the other commands warn of them.
open_view --set 99999=1 --fail 99
split=$((panel_x + 643))  # the margin right of the 640-pixel panel
xdotool mousemove $split $((panel_y + 300)) mousedown 1 mousemove $((split - 150)) $((panel_y + 300)) \
    mousemove $((split - 300)) $((panel_y + 300)) mouseup 1
for _ in $(seq 60); do
    shot && ! "$screen_check" find "$out/shot.png" "$out/before.png" >/dev/null && break
    sleep 0.5
done
"$screen_check" find "$out/shot.png" "$out/before.png" >/dev/null && fail "the splitter did not narrow the panel's part"
xdotool mousemove $((split - 300)) $((panel_y + 300)) mousedown 1 mousemove $((split - 150)) $((panel_y + 300)) \
    mousemove $split $((panel_y + 300)) mouseup 1
wait_for_picture "$out/before.png"
eval "$(xdotool getwindowgeometry --shell "$wid")"
width_before=$WIDTH
for _ in $(seq 8); do xdotool key plus; done
# The keys are handled in their own time: wait until the window has grown and
# holds its size.
last=0
for _ in $(seq 60); do
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$WIDTH" -gt "$width_before" ] && [ "$WIDTH" -eq "$last" ] && break
    last=$WIDTH
done
[ "$WIDTH" -gt "$width_before" ] || fail "zooming in left the window $WIDTH pixels wide"
screen_width=$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1] }')
[ "$WIDTH" -le "$screen_width" ] || fail "zoomed in, the window is $WIDTH pixels wide on a $screen_width-pixel screen"
close_view
grep -q '^panelhost: warning: --set 99999=1: no placed gauge reads variable 99999' "$out/view.log" ||
    fail "no warning of --set 99999=1: $(cat "$out/view.log")"
grep -q '^panelhost: warning: --fail 99: no placed gauge lists failure 99' "$out/view.log" ||
    fail "no warning of --fail 99: $(cat "$out/view.log")"

# 5c. Fed live on loopback: the datagrams move the panel as typed values do,
# and a malformed one after them changes nothing.
port=$("$feed_sender" free-port) || fail "no free port"
open_view --feed "udp:$port"
printf 'seq=1,364=1,65=1700\n65=abc\n' >"$out/feed.lines"
"$feed_sender" lines "$port" "$out/feed.lines" 2>/dev/null || fail "the feed's sender failed"
wait_for_picture "$out/climbing.png"
close_view

# 6. Hot reload, paused: another build of a module under the open window
# changes the picture (the reloaded gauge is drawn once, though no cycle runs);
# a broken file shows its error in the status bar (and the title) without
# ending the window, and so does another module's file; the good file brings
# the gauge back by itself. Each reload is written into the recording once.
open_view --record "$(z "$out/reloads.script")"
xdotool windowfocus --sync "$wid" key p
cp "$gauges/throttlearm.gau" "$out/throttlearm.good"
cp "$other_build" "$gauges/throttlearm.gau"
wait_for_picture "$out/other.png"
echo "not a module" >"$gauges/throttlearm.gau"
wait_for_name "^panelhost view - panel.cfg - .*throttlearm"
kill -0 "$view_pid" 2>/dev/null || fail "the window ended on a broken module"
shot
"$screen_check" match "$out/shot.png" "$out/before.png" $panel_x $panel_y >/dev/null && fail "the broken module is still drawn"
# Another module copied over it loads beside that module's own copy (moved,
# as its preferred base is taken) and says what it lacks.
cp "$gauges/talvik.gau" "$gauges/throttlearm.gau"
wait_for_name "^panelhost view - panel.cfg - .*throttlearm\.gau has no gauge \"throttlearm\"; its gauges are \"talvik\"$"
cp "$out/throttlearm.good" "$gauges/throttlearm.gau"
wait_for_name "^panelhost view - panel.cfg$"
wait_for_picture "$out/before.png"
close_view
notes=$(grep -c '^# the modules were loaded again here (throttlearm.gau changed)' "$out/reloads.script")
[ "$notes" = 4 ] || fail "4 reloads, $notes notes in the recording: $(cat "$out/reloads.script")"

# 7. One gauge alone, as `render` draws it.
headless render "$(z "$gauges/climb.gau")" "ZEL CLIMB" --out "$(z "$out/climb-alone.png")" ||
    fail "the gauge's own picture"
wine "$panelhost" view "$(z "$gauges/climb.gau")" "ZEL CLIMB" >"$out/view.log" 2>&1 &
view_pid=$!
wait_for_name "^panelhost view - climb.gau$"
wid=$(xdotool search --name "^panelhost view - climb.gau$" | head -1)
where=""
for _ in $(seq 120); do
    shot && where=$("$screen_check" find "$out/shot.png" "$out/climb-alone.png") && break
    sleep 0.5
done
[ -n "$where" ] || fail "the one gauge never showed on the screen"
close_view
echo "view-window-test: all passed"
