#!/usr/bin/env bash
# make serve-bench: the bench of panelhost serve (host/tests/serve/bench.mjs),
# with panelhost under Wine and Debian's headless Chromium, on 127.0.0.1.
# Usage: serve-bench.sh [SECONDS a figure, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
packages=build/native/host/serve-browser
host/tests/serve/install.sh host/tests/serve "$packages"
mkdir -p out/serve
SERVE_RUN_WINE=$PWD/tools/wine/run-wine.sh SERVE_WINE_PREFIX=$PWD/build/native/wine-prefix \
    SERVE_PANELHOST=$PWD/dist/panelhost.exe SERVE_GAUGES=$PWD/dist/gauges SERVE_EXAMPLES=$PWD/examples \
    SERVE_OUT=$PWD/out/serve node "$packages/bench.mjs" "$@"
