#!/usr/bin/env bash
# Runs a 32-bit Windows program under Wine, headless, in a prefix of its own inside
# the build tree. The prefix is made on first use; no installer dialog starts.
# Usage: run-wine.sh PREFIX_DIR PROGRAM.exe [ARGS...]
# DLL_OVERRIDES, when set, is added to Wine's DLL overrides ("wsock32=d" takes
# Winsock away from the program).
set -euo pipefail

# Wine wants an absolute prefix.
prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=${DLL_OVERRIDES:+;$DLL_OVERRIDES}"
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
        wineboot --init >/dev/null 2>&1
        wineserver --wait
    fi
) 9>"$prefix.lock"

exec wine "$@"
