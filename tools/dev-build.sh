#!/usr/bin/env bash
# A developer's private build, beside the shared one, so that several people can
# build one working tree at once: everything goes under build/dev/NAME, inside
# the build tree (its native and win32 trees, artwork, dist and Wine prefix).
# Usage: tools/dev-build.sh NAME [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1
shift
root=$PWD/build/dev/$name
common=(-DGAUGE_ART_DIR="$root/art" -DGAUGE_DIST_DIR="$root/dist")

# The native build builds its Windows tree, $root/win32, too.
cmake --preset native -B "$root/native" "${common[@]}" -DGAUGE_WIN32_BUILD_DIR="$root/win32" \
    -DGAUGE_TOOL_DIR="$root/tools" >/dev/null
CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-6} cmake --build "$root/native" -j "${JOBS:-6}"
ctest --test-dir "$root/native" --output-on-failure -j "${JOBS:-6}" "$@"
