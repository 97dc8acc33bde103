#!/usr/bin/env bash
# make try-flightgear: FlightGear feeds panelhost through the shipped protocol
# file. Installs Debian's flightgear package when it is missing (about 1.8 GB:
# never part of make test), flies the c172p headless over BIKF on a virtual X
# server of its own with examples/flightgear/panelhost.xml as its output, and
# has panelhost run --feed take the first datagrams that change the panel;
# the fed pictures must differ from the unfed one (the needles moved). Every
# wait is bounded; FlightGear is stopped at the end however it went.
# Usage: try-flightgear.sh SOURCE_DIR DIST_DIR OUT_DIR
set -uo pipefail

source_dir=$(realpath "$1") dist=$(realpath "$2") out=$(realpath -m "$3")
rm -rf "$out"
mkdir -p "$out/home" "$out/runtime"
chmod 700 "$out/runtime"
fail() { echo "try-flightgear: $*" >&2; exit 1; }
source "$source_dir/host/tests/feed/fed-runs.sh"
run_wine=$source_dir/tools/wine/run-wine.sh
prefix=$source_dir/build/native/wine-prefix
sender=$source_dir/build/native/host/feed_sender

fgfs=/usr/games/fgfs
if [ ! -x "$fgfs" ]; then
    echo "try-flightgear: installing Debian's flightgear package (about 1.8 GB)"
    (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq flightgear) >"$out/apt.log" 2>&1 ||
        fail "flightgear does not install (see $out/apt.log)"
fi
data=/usr/share/games/flightgear
cp "$source_dir/examples/flightgear/panelhost.xml" "$source_dir/examples/flightgear/panelhost-rules.xml" \
    "$data/Protocol/" || fail "cannot copy the protocol files into $data/Protocol"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
[ -s "$out/display" ] || fail "Xvfb does not start"

port=$("$sender" free-port) || fail "no free port"
# The panel unfed, then fed: after the first datagrams that change anything
# (for its first seconds FlightGear sends zeros), and again twenty seconds
# later, when the engine runs and the bus has its volts.
cat >"$out/fed.script" <<SCRIPT
panel $(z "$source_dir/examples/aircraft.cfg")
cycles 1
snapshot unfed.png window 1
wait 3 changes within 150
cycles 1
snapshot fed-1.png window 1
snapshot fed-1-main.png
wait 20 seconds
cycles 1
snapshot fed-2.png window 1
snapshot fed-2-main.png
SCRIPT
"$run_wine" "$prefix" "$dist/panelhost.exe" run "$(z "$out/fed.script")" --gauges "$(z "$dist/gauges")" \
    --feed "udp:$port" >"$out/panelhost.out" 2>"$out/panelhost.err" &
panel_pid=$!
pids+=($panel_pid)
wait_listening $panel_pid "$out/panelhost.err" || fail "panelhost does not listen"

started=$(date +%s)
DISPLAY=":$(cat "$out/display")" HOME=$out/home XDG_RUNTIME_DIR=$out/runtime DBUS_FATAL_WARNINGS=0 \
    "$fgfs" --aircraft=c172p --airport=BIKF --in-air --altitude=3000 --vc=100 --state=auto \
    --disable-terrasync --disable-real-weather-fetch --disable-sound --disable-splash-screen \
    --disable-ai-traffic --disable-clouds --disable-panel --disable-hud \
    --prop:/sim/frame-rate-throttle-hz=30 --prop:/sim/rendering/shaders/quality-level=0 \
    --prop:/sim/rendering/draw-mask/terrain=false --prop:/sim/rendering/draw-mask/models=false \
    --prop:/sim/rendering/draw-mask/aircraft=false --prop:/sim/rendering/draw-mask/clouds=false \
    --generic=socket,out,10,127.0.0.1,$port,udp,panelhost \
    --prop:/sim/systems/property-rule[99]/path=Protocol/panelhost-rules.xml \
    >"$out/fgfs.log" 2>&1 &
fg_pid=$!
pids+=($fg_pid)

# panelhost's waits end it within 170 s; FlightGear's first datagram comes 15
# to 30 s after its start.
for _ in $(seq 2400); do
    kill -0 $panel_pid 2>/dev/null || break
    kill -0 $fg_pid 2>/dev/null || { tail -5 "$out/fgfs.log" >&2; fail "FlightGear ended by itself"; }
    sleep 0.1
done
wait_ended $panel_pid || { cat "$out/panelhost.err" >&2; fail "panelhost was not fed (see $out)"; }
echo "try-flightgear: fed for $(( $(date +%s) - started )) s after FlightGear started"
kill $fg_pid 2>/dev/null
cat "$out/panelhost.err"
for picture in fed-1 fed-2; do
    differ=$(compare -metric AE "$out/unfed.png" "$out/$picture.png" null: 2>&1) || true
    echo "try-flightgear: $picture.png: $differ pixels differ from the unfed engine window"
    [ "$differ" != "0" ] || fail "FlightGear's values did not move the engine gauges"
done
moved=$(compare -metric AE "$out/fed-1-main.png" "$out/fed-2-main.png" null: 2>&1) || true
echo "try-flightgear: the main panel, 20 s apart: $moved pixels differ; pictures in $out"
