#!/usr/bin/env bash
# panelhost play's progress line: on a terminal (the pty `script` gives Wine,
# which makes it a console) the rows played, rewritten in place and blanked at
# the end; with standard error redirected to a file or a pipe, not a byte.
# Usage: progress-test.sh OUT_DIR PANEL.cfg PANELHOST_COMMAND...
set -euo pipefail
out=$1
panel=$2
shift 2
rm -rf -- "$out"
mkdir -p -- "$out"
fail() { echo "progress-test: $*" >&2; exit 1; }

# Long enough to pass the moment before the line first shows.
{
    echo "time,65"
    for i in $(seq 0 5999); do echo "$i,$((i % 100 * 10))"; done
} >"$out/long.csv"
play=("$@" play "Z:$panel" "Z:$out/long.csv" --out-dir "Z:$out/frames")

script -qec "$(printf '%q ' "${play[@]}")" /dev/null >"$out/terminal.raw" || fail "the play on a terminal failed"
# Wine's console moves the cursor over blanks and hides it while it draws:
# a cursor step is a blank here, the other sequences go.
sed -e 's/\x1b\[1C/ /g' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$out/terminal.raw" >"$out/terminal.txt"
grep -Eq "long\.csv: [0-9]+ of 6000 rows played" "$out/terminal.txt" || fail "no progress line on the terminal"
# What stays on the screen: the text after the last carriage return.
last=$(tr '\r' '\n' <"$out/terminal.txt" | tail -n 1)
[ -z "$(tr -d ' \n' <<<"$last")" ] || fail "the progress line was not blanked at the end: '$last'"

"${play[@]}" 2>"$out/stderr-file.txt" >/dev/null || fail "the play into a file failed"
[ ! -s "$out/stderr-file.txt" ] || fail "standard error redirected to a file holds: $(cat -v "$out/stderr-file.txt")"
"${play[@]}" 2>&1 >/dev/null | cat >"$out/stderr-pipe.txt"
[ ! -s "$out/stderr-pipe.txt" ] || fail "standard error into a pipe holds: $(cat -v "$out/stderr-pipe.txt")"
echo "progress-test: the line shows on a terminal only, and is blanked at the end"
