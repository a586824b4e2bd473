# Sourced by the end-to-end test and the start-up benchmark: starts a private X server.
# start_xvfb FIRST_DISPLAY LOG sets DISPLAY and XVFB_PID, or exits when none can be started.

start_xvfb() {
    local first="$1" log="$2" n
    for n in $(seq "$first" 99); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >"$log" 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 100); do
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    done
    echo "FAIL: no X display could be started"
    exit 1
}
