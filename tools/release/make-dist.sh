#!/usr/bin/env bash
# Packs the release zip: the five modules, the panel.cfg lines for all sixteen
# gauges, READ-ME.txt and SHA256SUMS, and the optional extras (the live feed's
# sender with its settings) under one folder NAME. The extras are beside the
# gauges folder, in extras/. The same inputs
# give the same zip: fixed file times, modes and order, no extra attributes.
# Usage: make-dist.sh ZIP NAME VERSION GAUGES_DIR SOURCE_DIR
set -euo pipefail
zip_file=$1
name=$2
version=$3
gauges_dir=$4
source_dir=$5
modules=(climb engine modepanel talvik throttlearm)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top="$stage/$name"
mkdir -p "$top/gauges"
for module in "${modules[@]}"; do
    cp "$gauges_dir/$module.gau" "$top/gauges/"
done

# Texts for Notepad: Windows line ends.
crlf() { sed 's/\r$//; s/$/\r/'; }
mkdir -p "$top/extras"
cp "$gauges_dir/../extras/panelfeed.gau" "$top/extras/"
crlf <"$source_dir/panelfeed/panelfeed.ini" >"$top/extras/panelfeed.ini"
sed "s/@VERSION@/$version/g" "$source_dir/tools/release/READ-ME.txt.in" | crlf >"$top/READ-ME.txt"
{
    echo "// Turboprop panel gauges $version: all sixteen gauges, for the aircraft's panel.cfg."
    echo "// Paste each window's gaugeNN= lines into the window of the same purpose"
    echo "// (READ-ME.txt says how). Gauges with a readout are drawn at their own size."
    # Without the example's notes: a comment after a value is not read the same
    # by every panel.cfg reader.
    grep -v '^//' "$source_dir/examples/aircraft.cfg" | sed -E 's/[[:space:]]*;.*$//'
} | crlf >"$top/panel.cfg-lines.txt"

(cd "$top" && sha256sum gauges/*.gau extras/* panel.cfg-lines.txt READ-ME.txt >SHA256SUMS)

bash "$source_dir/tools/release/pack-zip.sh" "$stage" "$name" "$zip_file"
echo "$zip_file"
