# What the checks of both release zips share, sourced by check-dist.sh and
# check-designer-dist.sh; each defines fail MESSAGE, which notes a problem.

# The unpacked folder TOP holds the built modules from GAUGES_DIR byte for
# byte, and its SHA256SUMS lists every other file once with the checksum that
# file has.
check_modules_and_sums() {
    local top=$1 gauges_dir=$2 gau summed packed
    for gau in "$gauges_dir"/*.gau; do
        cmp -s "$gau" "$top/gauges/$(basename "$gau")" || fail "gauges/$(basename "$gau") is not the built $gau"
    done
    (cd "$top" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the files"
    summed=$(awk '{print $2}' "$top/SHA256SUMS" | LC_ALL=C sort)
    packed=$(cd "$top" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort)
    [ "$summed" = "$packed" ] || fail "SHA256SUMS lists
$summed
instead of
$packed"
}

# Each FILE in TOP has CR LF line ends, as Notepad on the older systems needs.
check_windows_line_ends() {
    local top=$1 file
    shift
    for file in "$@"; do
        if grep -q $'[^\r]$\|^$' "$top/$file"; then fail "$file has lines without CR LF"; fi
    done
}
