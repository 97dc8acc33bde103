#!/usr/bin/env bash
# A developer's private build, beside the shared one, so that several people can
# build one working tree at once: everything goes under $SCRATCH/NAME.
# Usage: tools/dev-build.sh NAME "climb;host" [ctest arguments...]
# The second argument lists the modules (and host) to build; frame and testing
# always are. The build tree, artwork, dist and Wine prefix all stay private.
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1
components=$2
shift 2
root=${SCRATCH:-/work/scratch}/$name
common=(-DGAUGE_COMPONENTS="$components" -DGAUGE_ART_DIR="$root/art" -DGAUGE_DIST_DIR="$root/dist")

cmake --preset native -B "$root/native" "${common[@]}" -DGAUGE_WIN32_BUILD_DIR="$root/win32" >/dev/null
cmake --build "$root/native" -j "$(nproc)"
cmake --preset win32 -B "$root/win32" "${common[@]}" >/dev/null
cmake --build "$root/win32" -j "$(nproc)"
ctest --test-dir "$root/native" --output-on-failure -j "$(nproc)" "$@"
