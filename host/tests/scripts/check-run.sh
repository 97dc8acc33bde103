#!/usr/bin/env bash
# Runs a command and checks how it ended, for tests whose command must fail in a
# given way: its exit status, and lines its output must hold.
# Usage: check-run.sh [--status N] [--stdout FILE] [--expect REGEX]... [--error REGEX]
#                     [--fresh DIR]... -- COMMAND [ARGS...]
# The output is shown whatever happens; the exit status is 0 when every check holds.
# --expect: some line of standard output or error matches. --error: standard error
# is exactly one line, and it matches (besides the closing line of a run). Always: no line of either holds a CR.
# --fresh DIR removes DIR first, so that what later tests read of it was written
# by this run and not left over from an earlier one.
set -uo pipefail

status=0
stdout_file=""
error_re=""
expects=()
fresh=()
while [ $# -gt 0 ]; do
    case $1 in
        --status) status=$2; shift 2 ;;
        --stdout) stdout_file=$2; shift 2 ;;
        --expect) expects+=("$2"); shift 2 ;;
        --fresh) fresh+=("$2"); shift 2 ;;
        --error) error_re=$2; shift 2 ;;
        --) shift; break ;;
        *) echo "check-run.sh: unknown option $1" >&2; exit 2 ;;
    esac
done

for dir in "${fresh[@]}"; do
    rm -rf -- "$dir"
done
[ -z "$stdout_file" ] || rm -f -- "$stdout_file"

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$@" >"$out.raw" 2>"$err.raw"
got=$?
# Lines end in LF alone: a CR is text-mode output of the Windows C runtime. The
# checks below read the lines without their CRs, so that they still say what
# else is wrong.
cr_lines=$(cat "$out.raw" "$err.raw" | grep -c $'\r')
tr -d '\r' <"$out.raw" >"$out"
tr -d '\r' <"$err.raw" >"$err"
rm -f "$out.raw" "$err.raw"
cat "$out"
cat "$err" >&2
if [ -n "$stdout_file" ]; then
    mkdir -p "$(dirname "$stdout_file")"
    cp "$out" "$stdout_file" || ok_copy=1
fi

ok=${ok_copy:-0}
if [ "$cr_lines" -ne 0 ]; then
    echo "check-run.sh: $cr_lines output lines hold a CR (lines must end in LF alone)" >&2
    ok=1
fi
if [ "$got" -ne "$status" ]; then
    echo "check-run.sh: exit status $got, wanted $status" >&2
    ok=1
fi
for re in "${expects[@]}"; do
    # grep reads the files itself: through a pipe, grep -q ends at its first
    # match and the writer's SIGPIPE would count as no match under pipefail.
    if ! grep -Eq -- "$re" "$out" "$err"; then
        echo "check-run.sh: no line matches: $re" >&2
        ok=1
    fi
done
if [ -n "$error_re" ]; then
    # run ends with its closing line, after the error.
    closing='^[^ ]+: [0-9]+ checks? passed, [0-9]+ failed, [0-9]+ warnings?$'
    grep -Ev -- "$closing" "$err" >"$err.lines"
    lines=$(wc -l <"$err.lines")
    if [ "$lines" -ne 1 ] || ! grep -Eq -- "$error_re" "$err.lines"; then
        echo "check-run.sh: standard error is not the one line: $error_re" >&2
        ok=1
    fi
    rm -f "$err.lines"
fi
exit $ok
