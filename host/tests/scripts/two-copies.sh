#!/usr/bin/env bash
# A panel holding every module twice, once from its file and once from a copy
# under another name, against the same panel with one of each: the copy loads
# beside the first (the loader moves it, as its preferred base is taken) and
# draws the very same pixels. The example panel's window is drawn over the top
# half of a window twice its height by the modules, over the bottom half by
# the copies; both halves must equal the window with the modules alone.
# Usage: two-copies.sh GAUGES_DIR EXAMPLE_PANEL.cfg OUT_DIR PANELHOST_COMMAND...
set -euo pipefail
gauges=$1 example=$2 out=$3
shift 3
panelhost=("$@")

rm -rf "$out"
mkdir -p "$out/gauges"
modules=(climb engine modepanel talvik throttlearm)
for module in "${modules[@]}"; do
    cp "$gauges/$module.gau" "$out/gauges/$module.gau"
    cp "$gauges/$module.gau" "$out/gauges/$module-copy.gau"
done

read -r width height < <(sed -nE 's/^size_mm=([0-9]+),([0-9]+).*/\1 \2/p' "$example")
lines=$(sed -nE 's/[[:space:]]*;.*$//; /^gauge[0-9]+=/p' "$example")
[ -n "$lines" ] && [ -n "$height" ] || { echo "two-copies: no window in $example" >&2; exit 1; }
{
    printf '[Window00]\nsize_mm=%s,%s\nbackground_color=70,76,82\n' "$width" $((2 * height))
    echo "$lines"
} >"$out/one.cfg"
{
    cat "$out/one.cfg"
    # gaugeNN=module!Gauge, x, y[, ...] -> gauge(NN+50)=module-copy!Gauge, x, y + height[, ...]
    echo "$lines" | awk -F, -v h="$height" '{
        split($1, head, "="); split(head[2], name, "!")
        n = substr(head[1], 6) + 50
        line = "gauge" n "=" name[1] "-copy!" name[2] "," $2 ", " $3 + h
        for (i = 4; i <= NF; i++) line = line "," $i
        print line
    }'
} >"$out/two.cfg"

# The state a person checks: power, a climb, heading mode, engine 1 running.
state=(--set 106=1 --set 109=8000 --set 120=1000 --set 364=1 --set 65=1300.5
       --set 629=0.75 --set 624=85 --set 631=1300 --set 638=520 --set 418=19400 --set 416=1150)
for panel in one two; do
    "${panelhost[@]}" render "Z:$out/$panel.cfg" --gauges "Z:$out/gauges" --cycles 3 "${state[@]}" \
        --out "Z:$out/$panel.png"
done

differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
convert "$out/one.png" -crop "${width}x${height}+0+0" +repage "$out/modules.png"
convert "$out/two.png" -crop "${width}x${height}+0+0" +repage "$out/two-modules.png"
convert "$out/two.png" -crop "${width}x${height}+0+${height}" +repage "$out/two-copies.png"
problems=0
for half in two-modules two-copies; do
    pixels=$(differing "$out/modules.png" "$out/$half.png")
    if [ "$pixels" != "0" ]; then
        echo "two-copies: $half.png differs from modules.png in $pixels pixels" >&2
        problems=1
    fi
done
# The copies' half is no empty window that would equal an empty one.
[ "$(convert "$out/two-copies.png" -format '%k' info:)" -gt 100 ] ||
    { echo "two-copies: the copies drew nothing" >&2; problems=1; }
[ "$problems" -eq 0 ] && echo "two-copies: every gauge of the copies drawn as the modules' own"
exit "$problems"
