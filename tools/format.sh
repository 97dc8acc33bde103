#!/usr/bin/env bash
# make format: formats host/ with the house style (.clang-format at the top).
# With --check, formats nothing: lists the files that differ from the style and
# fails, as the test host_sources_formatted does in every make test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null || bash tools/setup/install-deps.sh
mapfile -t files < <(find host -name '*.cpp' -o -name '*.h' | sort)
if [ "${1:-}" = "--check" ]; then
    bad=()
    for f in "${files[@]}"; do
        clang-format --style=file "$f" | cmp -s - "$f" || bad+=("$f")
    done
    [ ${#bad[@]} -eq 0 ] && exit 0
    echo "not formatted (make format formats them):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
clang-format --style=file -i "${files[@]}"
