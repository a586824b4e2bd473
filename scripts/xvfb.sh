# Sourced by the end-to-end tests and the start-up benchmark: starts a private X server.
# start_xvfb LOG sets DISPLAY and XVFB_PID, or exits when none can be started. The server
# picks a free display itself, so runs side by side never share one.

start_xvfb() {
    local log="$1" fifo n=""
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/sumdesk-xvfb.XXXXXX")
    mkfifo "$fifo" || { echo "FAIL: no X display could be started"; exit 1; }
    exec {XVFB_FD}<>"$fifo"
    rm -f "$fifo"
    Xvfb -displayfd "$XVFB_FD" -screen 0 1600x1000x24 -nolisten tcp >"$log" 2>&1 &
    XVFB_PID=$!
    read -r -t 20 n <&"$XVFB_FD"
    exec {XVFB_FD}>&-
    if [ -n "$n" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        export DISPLAY=":$n"
        return 0
    fi
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    echo "FAIL: no X display could be started"
    exit 1
}
