#!/usr/bin/env bash
# Takes a script example out of a README, so that a test runs exactly what users
# copy: the lines from the one starting with FIRST to the end of its code block
# (a ``` fence, or the end of a block indented by four blanks) go to
# DIR/readme.script, the FILES beside it; then the COMMAND runs.
# Usage: readme-script.sh README FIRST DIR [FILE]... -- COMMAND [ARGS...]
set -euo pipefail

readme=$1
first=$2
dir=$3
shift 3
files=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    files+=("$1")
    shift
done
[ $# -gt 0 ] || { echo "readme-script.sh: no -- COMMAND" >&2; exit 2; }
shift

rm -rf -- "$dir"
mkdir -p -- "$dir"
awk -v first="$first" '
    !inside {
        line = $0
        indented = sub(/^    /, "", line)
        if (index(line, first) == 1) { inside = 1; print line }
        next
    }
    indented && /^$/ { print; next }
    indented && !/^    / { exit }
    indented { sub(/^    /, ""); print; next }
    /^```/ { exit }
    { print }
' "$readme" >"$dir/readme.script"
if [ ! -s "$dir/readme.script" ]; then
    echo "readme-script.sh: $readme has no example starting with: $first" >&2
    exit 1
fi
for f in "${files[@]}"; do
    cp -- "$f" "$dir/"
done
exec "$@"
