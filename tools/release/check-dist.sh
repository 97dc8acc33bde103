#!/usr/bin/env bash
# Checks the release zip against the build: exactly the files it should hold,
# the modules byte for byte the built ones, checksums that match, a READ-ME
# whose gauge sizes are the gauges' own, panel.cfg lines that place all sixteen
# gauges from the zip's own modules, and the same zip when packed again.
# Usage: check-dist.sh ZIP NAME VERSION DIST_DIR SOURCE_DIR WORK_DIR PANELHOST_COMMAND...
set -euo pipefail
zip_file=$1
name=$2
version=$3
dist_dir=$4
source_dir=$5
work=$6
shift 6
panelhost=("$@")

problems=0
fail() { echo "check-dist: $*" >&2; problems=1; }

rm -rf "$work"
mkdir -p "$work"

expected_listing="$name/READ-ME.txt
$name/SHA256SUMS
$name/extras/panelfeed.gau
$name/extras/panelfeed.ini
$name/gauges/climb.gau
$name/gauges/engine.gau
$name/gauges/modepanel.gau
$name/gauges/talvik.gau
$name/gauges/throttlearm.gau
$name/panel.cfg-lines.txt"
listing=$(unzip -Z1 "$zip_file")
[ "$listing" = "$expected_listing" ] || fail "the zip holds
$listing
instead of
$expected_listing"

unzip -q "$zip_file" -d "$work/unpacked"
top="$work/unpacked/$name"
# Every file but SHA256SUMS itself is listed once, with the checksum of the
# built file (the modules) or of the packed one (the texts).
source "$source_dir/tools/release/release-checks.sh"
check_modules_and_sums "$top" "$dist_dir/gauges"
cmp -s "$dist_dir/extras/panelfeed.gau" "$top/extras/panelfeed.gau" ||
    fail "extras/panelfeed.gau is not the built one"
for gau in "$dist_dir"/gauges/*.gau "$dist_dir"/extras/panelfeed.gau; do
    want=$(sha256sum "$gau" | awk '{print $1}')
    grep -qx "$want  $(basename "$(dirname "$gau")")/$(basename "$gau")" "$top/SHA256SUMS" ||
        fail "SHA256SUMS has no line for the built $(basename "$gau") ($want)"
done

check_windows_line_ends "$top" READ-ME.txt panel.cfg-lines.txt extras/panelfeed.ini
grep -q "Turboprop panel gauges $version" "$top/READ-ME.txt" || fail "READ-ME.txt does not name version $version"
if grep -q '@' "$top/READ-ME.txt"; then fail "READ-ME.txt holds an unfilled @ field"; fi

# The READ-ME's table of gauges: sixteen rows, each size the gauge's own.
rows=$(tr -d '\r' <"$top/READ-ME.txt" | grep -E '^  [a-z]+\.gau  ')
[ "$(echo "$rows" | wc -l)" -eq 16 ] || fail "READ-ME.txt lists $(echo "$rows" | wc -l) gauges, not 16"
while IFS= read -r row; do
    module=$(echo "$row" | awk '{print $1}')
    gauge=$(echo "$row" | sed -E 's/^  [a-z]+\.gau +//; s/  +[0-9]+ x [0-9]+ .*//')
    size=$(echo "$row" | grep -oE '[0-9]+ x [0-9]+' | head -1 | tr -d ' ')
    picture="$work/size-check.png"
    "${panelhost[@]}" render "Z:$top/gauges/$module" "$gauge" --out "Z:$picture" >/dev/null 2>&1 ||
        { fail "READ-ME.txt names $module \"$gauge\", which does not render"; continue; }
    drawn=$(identify -format '%wx%h' "$picture")
    [ "$drawn" = "$size" ] || fail "READ-ME.txt gives $module \"$gauge\" as $size; it is $drawn"
done <<<"$rows"

# The panel.cfg lines: sixteen different gauges, and the panel loads from the
# zip's own modules.
if grep -q ';' "$top/panel.cfg-lines.txt"; then fail "panel.cfg-lines.txt has a comment after a value"; fi
placed=$(tr -d '\r' <"$top/panel.cfg-lines.txt" | grep -E '^gauge[0-9]+=' | sed -E 's/^gauge[0-9]+=([^,]*),.*/\1/' | sort -u | wc -l)
[ "$placed" -eq 16 ] || fail "panel.cfg-lines.txt places $placed different gauges, not 16"
printf 'panel panel.cfg-lines.txt\ncycles 1\n' >"$top/load.script"
"${panelhost[@]}" run "Z:$top/load.script" --gauges "Z:$top/gauges" --out-dir "Z:$work" ||
    fail "panel.cfg-lines.txt does not load with the zip's modules"

# The extra: the lamp the READ-ME places loads from the zip beside the five,
# and sends with the settings shipped.
printf 'gauge panelfeed!panelfeed at 0,0\ncycles 1\nexpect picture panelfeed#1 = 0\n' >"$top/extra.script"
cp "$top/extras/panelfeed.gau" "$top/extras/panelfeed.ini" "$top/gauges/"
grep -q 'gauge[0-9]*=panelfeed!panelfeed, ' "$top/READ-ME.txt" || fail "READ-ME.txt does not place the feed's lamp"
"${panelhost[@]}" run "Z:$top/extra.script" --gauges "Z:$top/gauges" --out-dir "Z:$work" ||
    fail "extras/panelfeed.gau does not send with its panelfeed.ini"

# Packed again from the same files: the same bytes.
bash "$source_dir/tools/release/make-dist.sh" "$work/again.zip" "$name" "$version" "$dist_dir/gauges" "$source_dir" >/dev/null
cmp -s "$zip_file" "$work/again.zip" || fail "packing again gives another zip"

[ "$problems" -eq 0 ] && rm -rf "$work"
exit "$problems"
