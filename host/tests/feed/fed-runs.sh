# What the feed tests share, sourced: panelhost runs in the background that
# listen on a feed, and bounded waits for them. Nothing sleeps on a guess.

z() { echo "Z:$1"; }

# Waits at most 60 s until panelhost's standard error (the file ERR) says it
# listens, while PID runs; shows ERR and returns 1 when it does not.
wait_listening() {  # PID ERR
    for _ in $(seq 600); do
        grep -q 'feed: listening on' "$2" 2>/dev/null && return 0
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    cat "$2" >&2
    return 1
}

# Waits at most 120 s for PID to end and returns its exit status; one still
# running then is ended, and the status is 1.
wait_ended() {  # PID
    for _ in $(seq 1200); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then
        kill "$1"
        return 1
    fi
    wait "$1"
}
