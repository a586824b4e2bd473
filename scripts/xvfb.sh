# Sourced by the end-to-end tests and the start-up benchmark: starts a private X server.
# start_xvfb LOG sets DISPLAY and XVFB_PID, or exits when none can be started. The server
# picks a free display itself, so runs side by side never share one.

# A server that is shutting down removes its display's socket by name, which a server just
# started on the same display may already own: starts and stops take turns under this lock.
XVFB_LOCK="${TMPDIR:-/tmp}/sumdesk-xvfb.lock"

start_xvfb() {
    local log="$1" fifo n="" lock
    exec {lock}>>"$XVFB_LOCK"
    flock "$lock"
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/sumdesk-xvfb.XXXXXX")
    mkfifo "$fifo" || { echo "FAIL: no X display could be started"; exit 1; }
    exec {XVFB_FD}<>"$fifo"
    rm -f "$fifo"
    Xvfb -displayfd "$XVFB_FD" -screen 0 1600x1000x24 -nolisten tcp >"$log" 2>&1 {lock}>&- &
    XVFB_PID=$!
    read -r -t 20 n <&"$XVFB_FD"
    exec {XVFB_FD}>&-
    if [ -n "$n" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        export DISPLAY=":$n"
        exec {lock}>&-
        return 0
    fi
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    exec {lock}>&-
    echo "FAIL: no X display could be started"
    exit 1
}

# Ends the server started by start_xvfb and waits until it is gone.
stop_xvfb() {
    [ -n "$XVFB_PID" ] || return 0
    local lock
    exec {lock}>>"$XVFB_LOCK"
    flock "$lock"
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    exec {lock}>&-
}
