#!/usr/bin/env bash
# Packs STAGE/NAME into ZIP so that the same files give the same bytes: fixed
# file times and modes, names in one order, no extra attributes.
# Usage: pack-zip.sh STAGE NAME ZIP
set -euo pipefail
stage=$1
name=$2
zip_file=$3

find "$stage/$name" -exec touch -h -d '2000-01-01 00:00:00 UTC' {} +
find "$stage/$name" -type d -exec chmod 755 {} +
find "$stage/$name" -type f -exec chmod 644 {} +
mkdir -p "$(dirname "$zip_file")"
zip_path=$(cd "$(dirname "$zip_file")" && pwd)/$(basename "$zip_file")
rm -f "$zip_path"
(cd "$stage" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D "$zip_path" -@)
