#!/usr/bin/env bash
# The gallery: each gauge at the states a user checks, drawn by panelhost under
# Wine into out/gallery/. Engine states are one strip of engine 1's six
# instruments; the README shows a few of these pictures (copied to docs/images/).
# Usage: tools/gallery.sh PANELHOST_COMMAND...  (run from the project folder)
set -euo pipefail
panelhost=("$@")
out=out/gallery
rm -rf "$out"
mkdir -p "$out/parts"

# render NAME MODULE "GAUGE" [--set ID=VALUE]...
render() {
    local name=$1 module=$2 gauge=$3
    shift 3
    "${panelhost[@]}" render "dist/gauges/$module.gau" "$gauge" "$@" --out "$out/$name.png" >/dev/null
}

# The vertical speed indicator: 364 instrument power, 65 vertical speed
# (m/s x 256; 1000 ft/min is 1300.5).
render climb-unpowered climb "ZEL CLIMB" --set 65=0
render climb-climbing climb "ZEL CLIMB" --set 364=1 --set 65=2601
render climb-descending climb "ZEL CLIMB" --set 364=1 --set 65=-1950.75

# Engine 1 at idle, at cruise and past what its readouts can show: torque
# (629, 1 is 100 %), engine speed (624, %), turbine temperature (631, F), fuel
# flow (638, lb/h), oil pressure and temperature (418, 416), fuel temperature (341, C).
engine_state() {
    local state=$1 trq=$2 rpm=$3 itt=$4 ff=$5 oil_pressure=$6 oil_temperature=$7 fuel_temperature=$8
    local sets=(--set 629="$trq" --set 624="$rpm" --set 631="$itt" --set 638="$ff"
                --set 418="$oil_pressure" --set 416="$oil_temperature" --set 341="$fuel_temperature")
    local parts=()
    for gauge in ITT1 TRQ1 RPM1 FF1 OIL1 FT1; do
        "${panelhost[@]}" render dist/gauges/engine.gau "${gauge}_Indicator" "${sets[@]}" \
            --out "$out/parts/$state-$gauge.png" >/dev/null
        parts+=("$out/parts/$state-$gauge.png")
    done
    convert "${parts[@]}" -background black -gravity center +append -alpha remove -alpha off "$out/engine-$state.png"
}
#            state        torque rpm   ITT F  FF lb/h  oil p  oil t  fuel C
engine_state idle         0.1    65    1150   150      15000  800    15
engine_state cruise       0.75   85    1300   520      19400  1150   10
engine_state over-limits  10     1000  2400   30000    25000  1500   70
rm -rf "$out/parts"

# The mode panel with every lamp its variables light (HDG NAV APR BC, IAS VS
# ALT, AP YD), and the annunciator showing its words and selections.
lamps=(--set 106=1 --set 105=1 --set 112=1 --set 113=1 --set 115=1 --set 119=1 --set 108=1 --set 103=1 --set 114=1)
render modepanel-lit modepanel "ZEL10 Autopilot Panel" "${lamps[@]}"
render talvik-words talvik talvik "${lamps[@]}" --set 109=8000 --set 120=1500 --set 116=180

# The autothrottle arm switch down (not armed) and up (armed), twice its size.
render throttlearm-down throttlearm throttlearm --set 123=0 --scale 2
render throttlearm-up throttlearm throttlearm --set 123=1 --scale 2

# The states side by side, as the README shows them.
side_by_side() {
    local join=$1 target=$2
    shift 2
    convert "$@" -background black -gravity center "$join" -alpha remove -alpha off "$target"
}
side_by_side +append "$out/climb-states.png" "$out"/climb-{unpowered,climbing,descending}.png
side_by_side -append "$out/engine-states.png" "$out"/engine-{idle,cruise,over-limits}.png
side_by_side +append "$out/throttlearm-states.png" "$out"/throttlearm-{down,up}.png
side_by_side -append "$out/autopilot-states.png" "$out/modepanel-lit.png" "$out/talvik-words.png"

echo "Gallery: $(ls "$out" | wc -l) pictures in $out/"
