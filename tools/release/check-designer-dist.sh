#!/usr/bin/env bash
# Checks the panel designers' zip as a designer meets it: unpacked into an
# empty folder, it holds exactly what it should (panelhost.exe and the modules
# byte for byte the built ones, checksums that match, texts with Windows line
# ends), and every command line of its READ-ME.txt but the live window's runs
# from that folder under Wine with nothing from the build tree: render, run,
# play and inspect, drawing what the build's own panelhost draws, with the
# zip's own font; the feed's sender in extras/, placed as the READ-ME says,
# loads beside the five and sends. Packed again, it gives the same bytes.
# Usage: check-designer-dist.sh ZIP NAME VERSION DIST_DIR SOURCE_DIR WORK_DIR RUN_WINE WINE_PREFIX
set -uo pipefail
zip_file=$1 name=$2 version=$3 dist_dir=$4 source_dir=$5 work=$6 run_wine=$7 prefix=$8

problems=0
fail() { echo "check-designer-dist: $*" >&2; problems=1; }

rm -rf "$work"
mkdir -p "$work"

expected_listing=$(
    {
        printf '%s\n' READ-ME.txt SHA256SUMS panelhost.exe simulator-model.txt
        printf 'fonts/%s\n' GPL-2.txt LICENSE.txt LiberationSerif-Regular.ttf
        printf 'extras/%s\n' panelfeed.gau panelfeed.ini
        for module in climb engine modepanel talvik throttlearm; do echo "gauges/$module.gau"; done
        for example in "$source_dir"/examples/*.cfg "$source_dir"/examples/*.script "$source_dir"/examples/*.csv; do
            echo "examples/$(basename "$example")"
        done
    } | sed "s|^|$name/|" | LC_ALL=C sort
)
listing=$(unzip -Z1 "$zip_file" | LC_ALL=C sort)
[ "$listing" = "$expected_listing" ] || fail "the zip holds
$listing
instead of
$expected_listing"

unzip -q "$zip_file" -d "$work/unpacked" || { fail "cannot unpack $zip_file"; exit 1; }
top="$work/unpacked/$name"
cmp -s "$dist_dir/panelhost.exe" "$top/panelhost.exe" || fail "panelhost.exe is not the built one"
cmp -s "$dist_dir/extras/panelfeed.gau" "$top/extras/panelfeed.gau" || fail "extras/panelfeed.gau is not the built one"
source "$source_dir/tools/release/release-checks.sh"
check_modules_and_sums "$top" "$dist_dir/gauges"
check_windows_line_ends "$top" READ-ME.txt simulator-model.txt fonts/LICENSE.txt fonts/GPL-2.txt extras/panelfeed.ini \
    $(cd "$top" && ls examples/*)
readme=$(tr -d '\r' <"$top/READ-ME.txt")
grep -q "^panelhost $version for panel designers$" <<<"$readme" || fail "READ-ME.txt does not name version $version"
if grep -q '@' <<<"$readme"; then fail "READ-ME.txt holds an unfilled @ field"; fi

# Every command line of the READ-ME but the window's, typed in the unpacked
# folder (Windows takes / for \ as well).
panelhost() { "$run_wine" "$prefix" "$top/panelhost.exe" "$@"; }
commands=$(grep -E '^  panelhost ' <<<"$readme" | sed 's/^  //' | grep -v '^panelhost view ' | tr '\\' '/')
for verb in render run play inspect; do
    grep -q "^panelhost $verb " <<<"$commands" || fail "READ-ME.txt shows no command line for $verb"
done
cd "$top" || exit 1
while IFS= read -r line; do
    eval "$line" >"$work/command.log" 2>&1 || fail "'$line' failed in the unpacked folder: $(cat "$work/command.log")"
done <<<"$commands"
[ -s panel.png ] && [ -s climb.png ] || fail "render wrote no panel.png and climb.png"
[ -s out/hdg-areas.png ] || fail "run wrote no out/hdg-areas.png"
[ -s frames/frame-0001.png ] || fail "play wrote no frames/frame-0001.png"
panelhost inspect gauges/talvik.gau 2>&1 | grep -q '"talvik"' || fail "inspect does not show the gauge talvik"

# The same picture as the build's own panelhost draws, and the zip's own font.
"$run_wine" "$prefix" "$dist_dir/panelhost.exe" render "Z:$source_dir/examples/panel.cfg" --set 106=1 \
    --out "Z:$work/built-panel.png" >/dev/null 2>&1 || fail "the build's panelhost cannot render the example panel"
cmp -s panel.png "$work/built-panel.png" || fail "panel.png differs from what the build's panelhost draws"
fonts=$(panelhost fonts 2>&1)
grep -q "^MS Serif: \(.*unpacked/$name/\)\?fonts/LiberationSerif-Regular.ttf" <<<"$(tr -d '\r' <<<"$fonts" | tr '\\' '/')" ||
    fail "the gauges' font is not taken from the zip's fonts folder: $fonts"

# The sender, copied into the gauges folder and placed as the READ-ME says,
# loads beside the five and sends with the settings shipped (lamp 0).
grep -q '^  gauge[0-9]*=panelfeed!panelfeed, ' <<<"$readme" || fail "READ-ME.txt does not place the feed's lamp"
grep -q '^  panelhost view .* --feed udp:49200$' <<<"$readme" || fail "READ-ME.txt shows no view fed on the shipped port"
cp extras/panelfeed.gau extras/panelfeed.ini gauges/
printf 'gauge panelfeed!panelfeed at 0,0\ncycles 1\nexpect picture panelfeed#1 = 0\n' >"$work/extra.script"
panelhost run "Z:$work/extra.script" --out-dir "Z:$work" >"$work/command.log" 2>&1 ||
    fail "extras/panelfeed.gau copied into gauges does not send: $(cat "$work/command.log")"
cd "$work" || exit 1

# Packed again from the same files: the same bytes.
bash "$source_dir/tools/release/make-designer-dist.sh" "$work/again.zip" "$name" "$version" "$dist_dir/panelhost.exe" \
    "$dist_dir/gauges" "$source_dir/host/data/simulator-model.txt" "$source_dir" >/dev/null
cmp -s "$zip_file" "$work/again.zip" || fail "packing again gives another zip"

[ "$problems" -eq 0 ] && rm -rf "$work" && echo "check-designer-dist: the zip runs on its own"
exit "$problems"
