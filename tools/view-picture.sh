#!/usr/bin/env bash
# The README's picture of the live window, drawn again from the window itself:
# panelhost view on the example panel under a virtual X server of its own, the
# HDG button clicked, the window cut out of a screenshot. The panel is named by
# a relative path from the project's folder and nothing is recorded, so that no
# build path shows in the title or the status bar.
# Usage: tools/view-picture.sh OUT.png WORK_DIR SCREEN_CHECK [--set ID=VALUE]...
# Exit 77 when Xvfb cannot start (the picture is left as it was).
set -euo pipefail
cd "$(dirname "$0")/.."

picture=$1 work=$2 screen_check=$3
shift 3
state=("$@")
rm -rf "$work"
mkdir -p "$work"

fail() { echo "view-picture: $*" >&2; exit 1; }

# What the window must show before and after the click, as render draws it.
panelhost=(tools/wine/run-wine.sh build/native/wine-prefix dist/panelhost.exe)
"${panelhost[@]}" render examples/panel.cfg "${state[@]}" --out "$work/before.png"
"${panelhost[@]}" render examples/panel.cfg "${state[@]}" --set 106=1 --out "$work/after.png"

source tools/wine/virtual-display.sh
start_virtual_display "$work" view-picture
# A prefix of its own: the shared one runs headless.
export WINEPREFIX=$(realpath -m build/native/wine-prefix-view-picture)
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
view_pid=""
cleanup() {
    [ -n "$view_pid" ] && kill "$view_pid" 2>/dev/null
    wineserver -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
(
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || { wineboot --init >/dev/null 2>&1; wineserver --wait; }
) 9>"$WINEPREFIX.lock"

wine dist/panelhost.exe view examples/panel.cfg "${state[@]}" >"$work/view.log" 2>&1 &
view_pid=$!
shot() { import -window root "$work/shot.png" 2>/dev/null; }
where=""
for _ in $(seq 120); do
    kill -0 "$view_pid" 2>/dev/null || fail "the window ended: $(cat "$work/view.log")"
    shot && where=$("$screen_check" find "$work/shot.png" "$work/before.png") && break
    sleep 0.5
done
[ -n "$where" ] || fail "the panel never showed on the screen"
read -r panel_x panel_y <<<"$where"
wid=$(xdotool search --name "^panelhost view" | head -1)

# The HDG button, then the pointer off the window so that no tooltip covers it.
xdotool mousemove $((panel_x + 60)) $((panel_y + 27)) click 1
xdotool mousemove 1590 990
for _ in $(seq 120); do
    shot && "$screen_check" match "$work/shot.png" "$work/after.png" "$panel_x" "$panel_y" >/dev/null && break
    sleep 0.5
done
"$screen_check" match "$work/shot.png" "$work/after.png" "$panel_x" "$panel_y" >/dev/null ||
    fail "the window never showed the HDG click"
# The side pane's event list and the status bar are drawn after the panel:
# taken once two screenshots in a row are the same.
cp "$work/shot.png" "$work/last.png"
for _ in $(seq 40); do
    sleep 0.25
    shot
    cmp -s "$work/shot.png" "$work/last.png" && break
    cp "$work/shot.png" "$work/last.png"
done
eval "$(xdotool getwindowgeometry --shell "$wid")"
# Without the time ImageMagick would write into the file, the same window gives
# the same bytes, and the README's picture stays as committed.
convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip \
    -define png:exclude-chunks=date,time "$picture"
xdotool windowfocus --sync "$wid" key q
wait "$view_pid" || true
view_pid=""
