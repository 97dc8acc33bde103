#!/usr/bin/env bash
# The main job: the modules are built; copy the artwork previews where people
# look for pictures and say where everything is.
set -euo pipefail
cd "$(dirname "$0")/.."

mkdir -p out/artwork
for dir in build/art/*/; do
    module=$(basename "$dir")
    mkdir -p "out/artwork/$module"
    cp "$dir"*.png "out/artwork/$module/"
done

echo "Modules, ready to copy into the simulator's gauges folder:"
for gau in dist/gauges/*.gau; do echo "  $gau"; done
echo "Artwork previews: out/artwork/<module>/<bitmap id>.png"
