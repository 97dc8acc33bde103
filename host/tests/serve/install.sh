#!/usr/bin/env bash
# Installs the browser tests' npm packages (package-lock.json, exactly) into a
# folder of the build tree; does nothing when they are there already.
# Usage: install.sh SOURCE_DIR INSTALL_DIR
set -euo pipefail
src=$1
dir=$2
mkdir -p "$dir"
if [ -f "$dir/node_modules/.package-lock.json" ] && cmp -s "$src/package-lock.json" "$dir/package-lock.json"; then
    exit 0
fi
cp "$src/package.json" "$src/package-lock.json" "$dir/"
cd "$dir"
npm ci --no-audit --no-fund --loglevel=error
