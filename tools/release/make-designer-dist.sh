#!/usr/bin/env bash
# Packs the panel designers' release: panelhost.exe with the gauges, the font
# it draws with and its licence, the simulator model file, the examples, the
# live feed's sender with its settings in extras/ (to feed one panelhost from
# another), READ-ME.txt and SHA256SUMS, under one folder NAME, so that a
# designer on Windows unzips one file and runs every command from it. The texts get
# Windows line ends. The same inputs give the same zip (pack-zip.sh).
# Usage: make-designer-dist.sh ZIP NAME VERSION PANELHOST.exe GAUGES_DIR MODEL_FILE SOURCE_DIR
set -euo pipefail
zip_file=$1
name=$2
version=$3
panelhost=$4
gauges_dir=$5
model_file=$6
source_dir=$7
modules=(climb engine modepanel talvik throttlearm)
# The face the gauges' "MS Serif" resolves to (host/fonts), from fonts-liberation.
font=/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf
font_licence=/usr/share/doc/fonts-liberation/copyright
gpl=/usr/share/common-licenses/GPL-2
font_version=$(dpkg-query -W -f='${Version}' fonts-liberation 2>/dev/null | sed -E 's/^[0-9]+://; s/-[^-]*$//')
for file in "$font" "$font_licence" "$gpl"; do
    [ -f "$file" ] || { echo "make-designer-dist: $file is missing (tools/setup/install-deps.sh installs it)" >&2; exit 1; }
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top="$stage/$name"
mkdir -p "$top/gauges" "$top/fonts" "$top/examples" "$top/extras"
cp "$panelhost" "$top/panelhost.exe"
for module in "${modules[@]}"; do
    cp "$gauges_dir/$module.gau" "$top/gauges/"
done
cp "$gauges_dir/../extras/panelfeed.gau" "$top/extras/"
cp "$font" "$top/fonts/"

# Texts for Notepad: Windows line ends.
crlf() { sed 's/\r$//; s/$/\r/'; }
crlf <"$font_licence" >"$top/fonts/LICENSE.txt"
crlf <"$gpl" >"$top/fonts/GPL-2.txt"
crlf <"$model_file" >"$top/simulator-model.txt"
crlf <"$source_dir/panelfeed/panelfeed.ini" >"$top/extras/panelfeed.ini"
for example in "$source_dir"/examples/*.cfg "$source_dir"/examples/*.script "$source_dir"/examples/*.csv; do
    crlf <"$example" >"$top/examples/$(basename "$example")"
done
sed "s/@VERSION@/$version/g; s/@FONT_VERSION@/$font_version/g" "$source_dir/tools/release/designer-READ-ME.txt.in" |
    crlf >"$top/READ-ME.txt"

sums=$(cd "$top" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum)
printf '%s\n' "$sums" >"$top/SHA256SUMS"

bash "$source_dir/tools/release/pack-zip.sh" "$stage" "$name" "$zip_file"
echo "$zip_file"
