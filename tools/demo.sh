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

echo "Everything below is under $(pwd)/"
echo "Modules, ready to copy into the simulator's gauges folder:"
for gau in dist/gauges/*.gau; do echo "  $gau"; done
echo "Artwork previews: out/artwork/<module>/<bitmap id>.png"
echo "Example panel (examples/panel.cfg), by examples/hdg-click.script:"
echo "  $examples_out/hdg-before.png   before the HDG click"
echo "  $examples_out/hdg-after.png    after it: HDG lit, HDG on the annunciator"
echo "  $examples_out/hdg-areas.png    the click areas outlined and labelled"
echo "Climb trace (examples/climb-trace.csv): ${#frames[@]} frames in $examples_out/climb-trace/"
if [ -n "$gif" ]; then
    echo "  animated: $gif"
else
    echo "  (no animation: $gif_problem)"
fi
