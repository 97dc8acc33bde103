#!/usr/bin/env bash
# The main job: the modules are built; copy the artwork previews where people
# look for pictures, run the examples through panelhost (under Wine) and say
# where everything is.
set -euo pipefail
cd "$(dirname "$0")/.."

mkdir -p out/artwork
for dir in build/art/*/; do
    module=$(basename "$dir")
    mkdir -p "out/artwork/$module"
    cp "$dir"*.png "out/artwork/$module/"
done

# panelhost.exe finds the modules in dist/gauges, beside itself. The Wine prefix
# is the one make test uses, so that it is made only once.
panelhost=(tools/wine/run-wine.sh build/native/wine-prefix dist/panelhost.exe)
examples_out=out/examples
rm -rf "$examples_out"
mkdir -p "$examples_out"

# The whole panel before and after the HDG click, and with its click areas; the
# script's expectations hold or the demo stops here.
"${panelhost[@]}" run examples/hdg-click.script --out-dir "$examples_out"

# The README's first picture, drawn from the example panel.cfg alone: heading
# mode engaged (106), altitude 8000 and 1000 ft/min selected (109, 120), the
# vertical speed indicator powered and climbing at 1000 ft/min (364, 65), engine
# 1 at cruise (torque 629, speed 624, turbine temperature 631, fuel flow 638,
# oil pressure and temperature 418, 416).
readme_state=(--set 106=1 --set 109=8000 --set 120=1000 --set 364=1 --set 65=1300.5
              --set 629=0.75 --set 624=85 --set 631=1300 --set 638=520 --set 418=19400 --set 416=1150)
"${panelhost[@]}" render examples/panel.cfg "${readme_state[@]}" --out "$examples_out/panel.png"
cp "$examples_out/panel.png" docs/images/panel.png

# The README's picture of the live window: the same panel in panelhost view
# before HDG is engaged, HDG clicked, the window's screenshot under a virtual X
# server of its own.
view_state=()
for word in "${readme_state[@]}"; do
    [ "$word" = 106=1 ] && unset 'view_state[-1]' || view_state+=("$word")
done
view_picture="left as it was (no virtual X server)"
if bash tools/view-picture.sh docs/images/view.png out/view build/native/host/view_screen_check \
    "${view_state[@]}"; then
    view_picture="docs/images/view.png"
else
    status=$?
    [ $status -eq 77 ] || exit $status
fi

# The climb trace, one frame per row, then joined into an animation. The rows
# are 0.1 s apart, so each frame is shown for 10 hundredths of a second.
"${panelhost[@]}" play examples/climb.cfg examples/climb-trace.csv --out-dir "$examples_out/climb-trace"
frames=("$examples_out"/climb-trace/frame-*.png)
gif=""
gif_problem="ImageMagick's convert is not installed"
if command -v convert >/dev/null; then
    # The frames are written already; a failed animation is reported, not fatal.
    if convert -delay 10 -loop 0 -dispose background "${frames[@]}" "$examples_out/climb-trace.gif"; then
        gif="$examples_out/climb-trace.gif"
    else
        gif_problem="convert failed"
    fi
fi

# The whole aircraft: at rest, after the HDG click, with AP engaged, at take-off
# power; the script's expectations hold or the demo stops here.
aircraft_out=out/aircraft
rm -rf "$aircraft_out"
mkdir -p "$aircraft_out"
"${panelhost[@]}" run examples/aircraft.script --out-dir "$aircraft_out"
if command -v convert >/dev/null; then
    convert "$aircraft_out/aircraft-climb.png" "$aircraft_out/aircraft-engines-take-off.png" \
        -background black -gravity center -append -alpha remove -alpha off "$aircraft_out/aircraft.png"
fi

# The aircraft's flight, both windows: each row's main panel above its engine
# window makes one frame. Rows are 0.5 s apart; each frame is shown for 25
# hundredths of a second, the flight at twice its speed.
flight=examples/aircraft-flight.csv
"${panelhost[@]}" play examples/aircraft.cfg "$flight" --window 0 --out-dir "$aircraft_out/flight-main"
"${panelhost[@]}" play examples/aircraft.cfg "$flight" --window 1 --out-dir "$aircraft_out/flight-engines"
mkdir -p "$aircraft_out/flight"
flight_frames=()
flight_gif=""
flight_problem="ImageMagick's convert is not installed"
if command -v convert >/dev/null; then
    flight_problem=""
    for main in "$aircraft_out"/flight-main/frame-*.png; do
        frame=$(basename "$main")
        convert "$main" "$aircraft_out/flight-engines/$frame" -background black -gravity center -append -alpha remove -alpha off \
            "$aircraft_out/flight/$frame"
        flight_frames+=("$aircraft_out/flight/$frame")
    done
    if convert -delay 25 -loop 0 "${flight_frames[@]}" "$aircraft_out/flight.gif"; then
        flight_gif="$aircraft_out/flight.gif"
    else
        flight_problem="convert failed"
    fi
fi

# The live panel in a browser: panelhost serve in Debian's headless Chromium,
# driven by the browser tests' own packages (installed into the build tree).
serve_out=out/serve
mkdir -p "$serve_out"
serve_packages=build/native/host/serve-browser
host/tests/serve/install.sh host/tests/serve "$serve_packages"
SERVE_RUN_WINE=$PWD/tools/wine/run-wine.sh SERVE_WINE_PREFIX=$PWD/build/native/wine-prefix \
    SERVE_PANELHOST=$PWD/dist/panelhost.exe SERVE_GAUGES=$PWD/dist/gauges SERVE_EXAMPLES=$PWD/examples \
    SERVE_OUT=$PWD/$serve_out node "$serve_packages/demo.mjs" "$serve_out/page.png" "${readme_state[@]}"
cp "$serve_out/page.png" docs/images/serve.png

# Each gauge at the states a user checks.
bash tools/gallery.sh "${panelhost[@]}"

echo "Everything below is under $(pwd)/"
echo "Modules, ready to copy into the simulator's gauges folder:"
for gau in dist/gauges/*.gau; do echo "  $gau"; done
echo "Artwork previews: out/artwork/<module>/<bitmap id>.png"
echo "Example panel (examples/panel.cfg), by examples/hdg-click.script:"
echo "  $examples_out/hdg-before.png   before the HDG click"
echo "  $examples_out/hdg-after.png    after it: HDG lit, HDG on the annunciator"
echo "  $examples_out/hdg-areas.png    the click areas outlined and labelled"
echo "  $examples_out/panel.png        by render examples/panel.cfg alone (the README's first picture, docs/images/panel.png)"
echo "  the live window after the HDG click: $view_picture"
echo "Climb trace (examples/climb-trace.csv): ${#frames[@]} frames in $examples_out/climb-trace/"
if [ -n "$gif" ]; then
    echo "  animated: $gif"
else
    echo "  (no animation: $gif_problem)"
fi
echo "The whole aircraft (examples/aircraft.cfg), by examples/aircraft.script, in $aircraft_out/:"
echo "  aircraft-at-rest.png, aircraft-engines-at-rest.png   powered, engines stopped"
echo "  aircraft-hdg.png      after the HDG click"
echo "  aircraft-ap.png       autopilot engaged, autothrottle armed"
echo "  aircraft-climb.png, aircraft-engines-take-off.png    take-off power, climbing"
echo "  aircraft.png          both windows at take-off power, one above the other"
echo "Its flight (examples/aircraft-flight.csv): engine start, take-off, climb, level-off"
if [ -n "$flight_gif" ]; then
    echo "  ${#flight_frames[@]} frames in $aircraft_out/flight/, animated: $flight_gif"
else
    echo "  frames of each window in $aircraft_out/flight-main/ and flight-engines/ (no animation: $flight_problem)"
fi
echo "panelhost serve: $serve_out/page.png   the example panel in a browser, as a tablet shows it"
echo "Gallery, each gauge at the states a user checks: out/gallery/"
