#!/usr/bin/env bash
# The shipped FlightGear protocol file's conversions: the line FlightGear would
# send for a set of property values (a light single in a 1000 ft/min climb
# with the autopilot in heading and vertical speed modes), sent to panelhost
# run --feed on loopback, must give each variable in the gauges' own unit.
# Usage: flightgear-protocol-test.sh PANELHOST.exe RUN_WINE PREFIX FEED_SENDER FLIGHTGEAR_LINE EXAMPLES OUT_DIR
set -uo pipefail

panelhost=$1 run_wine=$2 prefix=$3 sender=$4 line_tool=$5 examples=$6 out=$7
rm -rf "$out"
mkdir -p "$out"
fail() { echo "flightgear-protocol-test: $*" >&2; exit 1; }
source "$(dirname "$0")/fed-runs.sh"

cat >"$out/properties" <<'VALUES'
/instrumentation/vertical-speed-indicator/indicated-speed-fpm=1000
/systems/electrical/volts=28
/engines/engine[0]/egt-degf=1400
/engines/engine[1]/egt-degf=1350.5
/engines/engine[0]/fuel-flow_pph=54
/engines/engine[1]/fuel-flow_pph=0
/fdm/jsbsim/propulsion/engine[0]/power-hp=120
/fdm/jsbsim/propulsion/engine[1]/power-hp=0
/engines/engine[0]/rpm=2430
/engines/engine[1]/rpm=0
/engines/engine[0]/oil-temperature-degf=180
/engines/engine[1]/oil-temperature-degf=60
/engines/engine[0]/oil-pressure-psi=55
/engines/engine[1]/oil-pressure-psi=0
/environment/temperature-degc=-12.5
/panelhost/ap=1
/panelhost/hdg=1
/panelhost/vs=1
/autopilot/settings/target-altitude-ft=8000
/autopilot/settings/target-speed-kt=110
/autopilot/settings/vertical-speed-fpm=1000
VALUES
"$line_tool" "$examples/flightgear/panelhost.xml" "$out/properties" >"$out/line" ||
    fail "no line from the protocol file"
# One datagram, its newline the protocol's line separator.
sed -n 1p "$out/line" >"$out/datagram.lines"
[ "$(wc -l <"$out/line")" -eq 1 ] || fail "the protocol writes more than one line: $(cat "$out/line")"

cat >"$out/check.script" <<'SCRIPT'
gauge climb!ZEL CLIMB at 0,0
wait 1 datagrams within 60
cycles 1
expect var 65 = 1300.48 within 0.000001
expect needle "ZEL CLIMB"#1 = 1000 within 0.01
expect var 364 = 28
expect var 631 = 1400
expect var 650 = 1350.5
expect var 638 = 54
expect var 629 = 0.75
expect var 624 = 90 within 0.000001
expect var 643 = 0
expect var 416 = 1944
expect var 455 = 648
expect var 418 = 15000 within 0.000001
expect var 341 = -12.5
expect var 103 = 1
expect var 106 = 1
expect var 119 = 1
expect var 108 = 0
expect var 105 = 0
expect var 109 = 8000
expect var 116 = 110
expect var 120 = 1000
SCRIPT
port=$("$sender" free-port) || fail "no free port"
"$run_wine" "$prefix" "$panelhost" run "$(z "$out/check.script")" --feed "udp:$port" \
    >"$out/run.out" 2>"$out/run.err" &
run_pid=$!
trap 'kill $run_pid 2>/dev/null' EXIT
wait_listening $run_pid "$out/run.err" || fail "panelhost did not start listening"
"$sender" lines "$port" "$out/datagram.lines" 2>/dev/null || fail "the sender failed"
wait_ended $run_pid || { cat "$out/line" "$out/run.err" >&2; fail "the conversions do not hold"; }
if grep -q 'warning:' "$out/run.err"; then cat "$out/run.err" >&2; fail "the feed warned"; fi
echo "flightgear-protocol-test: $(tr -d '\n' <"$out/line" | cut -c1-80)... reads back in the gauges' units"
