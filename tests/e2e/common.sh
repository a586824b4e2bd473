# Sourced by the end-to-end tests: a private X server, the built program started as a user
# would start it, and the mouse and keyboard to drive it.
#
# The sourcing script sets nothing; after sourcing, PROG is the program (the first argument),
# WORK a private folder removed at exit, CONFIG the configuration home the program is given.

set -u
# shellcheck source=scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

PROG=$(readlink -f "${1:?usage: $0 path/to/sumDesk}")
[ -x "$PROG" ] || { echo "FAIL: $PROG is not an executable"; exit 1; }
for tool in Xvfb xdotool xwininfo xdpyinfo xprop xclip; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/sumdesk-e2e.XXXXXX")
CONFIG="$WORK/config"
PREFS="$CONFIG/sumDesk3.prefs"
mkdir -p "$WORK/home"
XVFB_PID="" WM_PID="" APP_PID=""
LATE_FAILURES=0
TAB=$'\t'

cleanup() {
    for pid in $APP_PID $WM_PID $XVFB_PID; do kill "$pid" 2>/dev/null; done
    # A program stopped by burst() would never act on the kill.
    [ -z "$APP_PID" ] || kill -CONT "$APP_PID" 2>/dev/null
    for pid in $APP_PID $WM_PID $XVFB_PID; do wait "$pid" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

say() { echo "$*"; }
ok() { echo "  ok: $*"; }
fail() {
    echo "  FAIL: $*"
    if [ -s "$WORK/app.log" ]; then sed 's/^/    program: /' "$WORK/app.log"; fi
    if [ -f "$PREFS" ]; then sed 's/^/    prefs: /' "$PREFS"; fi
    if [ -s "$WORK/xvfb.log" ]; then sed 's/^/    X server: /' "$WORK/xvfb.log"; fi
    exit 1
}
expect_eq() {  # what, got, want
    if [ "$2" = "$3" ]; then ok "$1: $2"; else fail "$1: got '$2', want '$3'"; fi
}

# ---- the window manager ----

start_wm() {
    HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/wm-config" openbox --sm-disable >"$WORK/wm.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    kill -0 "$WM_PID" 2>/dev/null || { echo "FAIL: openbox did not start"; exit 1; }
}

# ---- the program ----

# The program's visible windows: "id width" a line. Message boxes share the title "sumDesk".
program_windows() {
    local id
    for id in $(xdotool search --onlyvisible --name '^sumDesk$' 2>/dev/null); do
        echo "$id $(xwininfo -id "$id" 2>/dev/null | awk '/^  Width:/ {print $NF}')"
    done
}

# The calculator is the one 990 wide. Gives up early once the program (APP_PID) has ended.
calculator_window() {
    local _
    for _ in $(seq 200); do
        program_windows | awk '$2 == 990 {print $1; exit}' | grep . && return 0
        [ -z "$APP_PID" ] || kill -0 "$APP_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Any other window of the program that is up: a message box.
message_box() {
    program_windows | awk '$2 != 990 {print $1; exit}'
}

# START_PREFIX: a command the program is started through (empty: none).
START_PREFIX=()
# Starts the program in the background, its output in the given log; sets LAUNCHED to its pid.
launch() {  # log
    HOME="$WORK/home" XDG_CONFIG_HOME="$CONFIG" QT_QPA_PLATFORM=xcb \
        "${START_PREFIX[@]}" "$PROG" >"$1" 2>&1 &
    LAUNCHED=$!
}

# Xvfb now and then hangs up on a new connection at once, whatever the client (about 3 in 1,000
# connections made while another client is connected, here). True, after waiting for it, when
# the program started as pid ended of that before it was running; such a start is made again.
refused_by_x() {  # pid log
    kill -0 "$1" 2>/dev/null && return 1
    grep -q "could not connect to display" "$2" || return 1
    wait "$1" 2>/dev/null
    say "  (the X server hung up on a start; it is made again)"
}

WID=""
start_program() {
    local _
    for _ in 1 2 3; do
        launch "$WORK/app.log"
        APP_PID=$LAUNCHED
        WID=$(calculator_window)
        [ -n "$WID" ] && break
        refused_by_x "$APP_PID" "$WORK/app.log" || break
    done
    [ -n "$WID" ] || fail "no sumDesk window appeared"
    read_geometry
}

# The X window holds the menu bar above the content area, which is 990 x 690; the program
# stores the content area's position.
X="" Y="" W="" H="" MENU="" LEFT="" TOP=""
read_geometry() {
    local previous="" now="" _
    for _ in $(seq 50); do
        now=$(xwininfo -id "$WID" 2>/dev/null |
            awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                 /^  Width:/ {w=$NF} /^  Height:/ {h=$NF} /Map State/ {m=$NF}
                 END {print x, y, w, h, m}')
        # Placing and framing may take a few round trips; two equal reads mean it is done.
        [ "$now" = "$previous" ] && [ "${now##* }" = "IsViewable" ] && break
        previous=$now
        sleep 0.1
    done
    read -r X Y W H _ <<<"$now"
    MENU=$((H - 690))
    LEFT=$X
    TOP=$((Y + MENU))
    [ "$W" = 990 ] || fail "window is $W wide, not 990"
    [ "$MENU" -gt 5 ] && [ "$MENU" -lt 80 ] || fail "window is $H high: no menu bar above 690"
}

activate() {  # [window id], the calculator by default
    local id=${1:-$WID}
    if [ -n "$WM_PID" ]; then
        xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id"
    else
        xdotool windowfocus --sync "$id"
    fi
}

# A click at a point of the content area.
click() { xdotool mousemove --sync $((X + $1)) $((Y + MENU + $2)) click 1; }
keys() {
    activate
    xdotool key --clearmodifiers --delay 60 "$@"
}

# Keys typed while the program is busy wait in the X server and then come in one batch: the
# program is stopped while the whole burst is sent, with no pause between keys. xdotool has
# synced with the X server when it returns, so every key is queued before the program goes on.
burst() {
    burst_into "$WID" "$@"
}
burst_into() {  # window id, keys
    activate "$1"
    shift
    kill -STOP "$APP_PID"
    xdotool key --clearmodifiers --delay 0 "$@"
    kill -CONT "$APP_PID"
}

# What the focused text field holds, copied to the clipboard with the Edit menu's shortcuts.
copied_text() {
    keys ctrl+a ctrl+c
    # The copy reaches the clipboard once the program has handled the keys.
    local text="" _
    for _ in $(seq 30); do
        text=$(xclip -o -selection clipboard 2>/dev/null) && [ -n "$text" ] && break
        sleep 0.1
    done
    printf '%s\n' "$text"
}

# The display's text.
display_text() {  # [keypad group's left edge], 10 in the left layout
    local group=${1:-10}
    click $((group - 10 + 28 + 205)) $((28 + 35))
    copied_text
}

# Waits for the program to end and sets STATUS to its exit status.
STATUS=""
wait_for_end() {  # how it was asked to end
    local _
    for _ in $(seq 150); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "$1: the program is still running"
    wait "$APP_PID"
    STATUS=$?
    APP_PID=""
}

wait_for_exit() {  # how it was asked to end
    local status
    wait_for_end "$1"
    status=$STATUS
    if [ "$status" = 0 ]; then
        ok "$1: the program ended with status 0"
    else
        # The file is checked all the same; the run fails at the end.
        echo "  FAIL: $1: the program ended with status $status"
        sed 's/^/    program: /' "$WORK/app.log"
        LATE_FAILURES=$((LATE_FAILURES + 1))
    fi
}


# The message box is answered with Return; the program must then end with a status that is not 0.
dismiss_failure() {  # box, what failed
    if [ -n "$WM_PID" ]; then xdotool windowactivate --sync "$1" >/dev/null 2>&1; else
        xdotool windowfocus --sync "$1"; fi
    xdotool key --clearmodifiers Return
    wait_for_end "$2"
    [ "$STATUS" != 0 ] || fail "$2: the program ended with status 0"
    ok "$2: the program ended with status $STATUS"
}

# Runs the script's run_pass once without and once with a window manager, then reports.
run_passes() {
    start_xvfb "$WORK/xvfb.log"
    say "X server on $DISPLAY, 1600 x 1000"
    run_pass "no window manager"
    if command -v openbox >/dev/null; then
        start_wm
        run_pass "openbox"
    else
        say "openbox is not installed: the pass under a window manager is skipped"
    fi
    if [ "$LATE_FAILURES" -gt 0 ]; then
        say "FAILED: $LATE_FAILURES run(s) did not end cleanly"
        exit 1
    fi
    say "PASSED"
}
