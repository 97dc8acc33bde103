#!/usr/bin/env bash
# Builds the modules (the five and the optional panelfeed) a second time from a copy of the source tree in
# another folder, their artwork drawn again, and compares every .gau byte for
# byte with the first build's. Any timestamp, path or other input that differs
# between two folders shows up as a file that differs.
# Usage: rebuild-modules.sh SOURCE_DIR WORK_DIR FIRST_DIST_DIR TOOL_DIR MODULE=ARTWORK_TOOL...
set -euo pipefail
source_dir=$1
work=$2
first_dist=$3
tool_dir=$4
shift 4

rm -rf "$work"
mkdir -p "$work/src"
tar -C "$source_dir" --exclude=./build --exclude=./dist --exclude=./out --exclude=./.git -cf - . |
    tar -C "$work/src" -xf -

modules=()
for pair in "$@"; do
    module=${pair%%=*}
    artwork_tool=${pair#*=}
    modules+=("$module")
    "$artwork_tool" "$work/art/$module" >/dev/null
    touch "$work/art/$module/drawn.stamp"
done

(cd "$work/src" && cmake --preset win32 -B "$work/win32" \
    -DGAUGE_ART_DIR="$work/art" -DGAUGE_DIST_DIR="$work/dist" -DGAUGE_TOOL_DIR="$tool_dir" >/dev/null)
cmake --build "$work/win32" -j 2 --target "${modules[@]}" >/dev/null

differing=0
for module in "${modules[@]}"; do
    file=gauges/$module.gau
    [ -f "$first_dist/$file" ] || file=extras/$module.gau
    if cmp -s "$first_dist/$file" "$work/dist/$file"; then
        echo "$module.gau: the same bytes"
    else
        echo "$file: differs between $first_dist and $work/dist" >&2
        cmp -l "$first_dist/$file" "$work/dist/$file" 2>&1 | head -5 >&2 || true
        differing=1
    fi
done
[ "$differing" -eq 0 ] && rm -rf "$work"
exit "$differing"
