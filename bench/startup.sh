#!/usr/bin/env bash
# Start-up cost: how long sumDesk takes from exec until its window is on screen, and how much
# memory it holds once it is there, next to a bare Qt main window of the same size and to any other
# desktop calculator that is installed. Runs everything in a private Xvfb with no window manager.
#
# Each program is started N times in turn (page cache warm, process new each time). For each start:
#   - time to window: from exec until xdotool sees its top-level window mapped and visible,
#     polled every 2 ms (each poll is one xdotool run, a few ms, which bounds the resolution);
#   - RSS and PSS: VmRSS from /proc/PID/status and Pss from /proc/PID/smaps_rollup, 1 s after
#     the window appeared; then SIGTERM.
# sumDesk gets a fresh XDG_CONFIG_HOME each time, so it always starts from its defaults.
#
# usage: bench/startup.sh [N] [BUILD_DIR]     (N defaults to 10, BUILD_DIR to the repo's build/)
# Installs nothing; calculators that are not installed are left out.

set -u

N=${1:-10}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xvfb.sh
source "$HERE/../scripts/xvfb.sh"
BUILD=$(readlink -f "${2:-$HERE/../build}")
POLL_S=0.002
TIMEOUT_S=30

case "$N" in '' | *[!0-9]* | 0)
    echo "usage: $0 [N] [BUILD_DIR]   (N a positive number)" >&2
    exit 2
    ;;
esac
for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
SUMDESK="$BUILD/sumDesk"
BARE="$BUILD/bench/bench_bare_window"
[ -x "$SUMDESK" ] || { echo "$SUMDESK not found; build first (cmake --build $BUILD)" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/sumdesk-startup.XXXXXX")
XVFB_PID="" APP_PID=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

cleanup() {
    for pid in $APP_PID $XVFB_PID; do kill "$pid" 2>/dev/null; done
    for pid in $APP_PID $XVFB_PID; do wait "$pid" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Microseconds since the epoch, without a fork; works whatever the locale's decimal point.
now_us() {
    local t=$EPOCHREALTIME
    echo "${t//[.,]/}"
}

# ---- the X server ----


# ---- the programs ----

# Each entry: label, how to find its window ("name:REGEX" or "pid"), command.
NAMES=() FINDS=() CMDS=()
add() {
    NAMES+=("$1")
    FINDS+=("$2")
    CMDS+=("$3")
}
add sumDesk "name:^sumDesk$" "$SUMDESK"
if [ -x "$BARE" ]; then
    add "bare Qt window" "name:^bare$" "$BARE"
else
    echo "note: $BARE not built (needs Google Benchmark for bench/); left out" >&2
fi
# xcalc sets no _NET_WM_PID, so it is found by its title; the others by their process.
for prog in xcalc galculator gnome-calculator kcalc qalculate-gtk speedcrunch; do
    path=$(command -v "$prog") || continue
    if [ "$prog" = xcalc ]; then add xcalc "name:^Calculator$" "$path"; else add "$prog" pid "$path"; fi
done

# One start: prints "ms rss_kib pss_kib", or "fail" when no window appeared.
measure_once() {
    local find=$1 cmd=$2 label=$3 run=$4
    local log="$WORK/$run.log" t0 t1 wid="" deadline rss pss
    local config="$WORK/config.$run"
    mkdir -p "$config"
    t0=$(now_us)
    if [ "$label" = sumDesk ]; then
        XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=xcb "$cmd" >"$log" 2>&1 &
    else
        QT_QPA_PLATFORM=xcb "$cmd" >"$log" 2>&1 &
    fi
    APP_PID=$!
    deadline=$((t0 + TIMEOUT_S * 1000000))
    while :; do
        if [ "$find" = pid ]; then
            wid=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -1)
        else
            wid=$(xdotool search --onlyvisible --name "${find#name:}" 2>/dev/null | head -1)
        fi
        t1=$(now_us)
        [ -n "$wid" ] && break
        if [ "$t1" -gt "$deadline" ] || ! kill -0 "$APP_PID" 2>/dev/null; then
            break
        fi
        sleep "$POLL_S"
    done
    if [ -n "$wid" ]; then
        sleep 1
        rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$APP_PID/status" 2>/dev/null)
        pss=$(awk '/^Pss:/ { print $2 }' "/proc/$APP_PID/smaps_rollup" 2>/dev/null)
        echo "$(((t1 - t0) / 1000)).$(((t1 - t0) % 1000 / 100)) ${rss:-0} ${pss:-0}"
    else
        echo fail
    fi
    kill -TERM "$APP_PID" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
    APP_PID=""
    rm -rf "$config"
}

start_xvfb "$WORK/xvfb.log"

echo "sumDesk binary: $SUMDESK"
echo "  size:             $(stat -c %s "$SUMDESK") bytes ($(du -h --apparent-size "$SUMDESK" | cut -f1))"
echo "  shared libraries: $(ldd "$SUMDESK" | wc -l) (ldd | wc -l)"
echo "display $DISPLAY (Xvfb, no window manager), $N starts of each, taken in turn"
echo

# Take the programs in turn, so that a slow patch of the machine does not fall on one only.
for ((i = 1; i <= N; i++)); do
    for idx in "${!NAMES[@]}"; do
        measure_once "${FINDS[$idx]}" "${CMDS[$idx]}" "${NAMES[$idx]}" "$idx.$i" >>"$WORK/results.$idx"
    done
done

median() {  # numbers on stdin
    sort -n | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "-"; exit }
        if (NR % 2) m = v[(NR + 1) / 2]; else m = (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f\n", m }'
}

printf '%-18s %10s %8s %8s %10s %10s %6s\n' program "median ms" "min ms" "max ms" "RSS MiB" "PSS MiB" fails
for idx in "${!NAMES[@]}"; do
    f="$WORK/results.$idx"
    ok=$(grep -v '^fail' "$f")
    fails=$(grep -c '^fail' "$f")
    if [ -z "$ok" ]; then
        printf '%-18s %10s %8s %8s %10s %10s %6s\n' "${NAMES[$idx]}" - - - - - "$fails"
        continue
    fi
    med=$(cut -d' ' -f1 <<<"$ok" | median)
    min=$(cut -d' ' -f1 <<<"$ok" | sort -n | head -1)
    max=$(cut -d' ' -f1 <<<"$ok" | sort -n | tail -1)
    rss=$(cut -d' ' -f2 <<<"$ok" | median)
    pss=$(cut -d' ' -f3 <<<"$ok" | median)
    printf '%-18s %10s %8s %8s %10.1f %10.1f %6s\n' "${NAMES[$idx]}" "$med" "$min" "$max" \
        "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" "$(awk -v k="$pss" 'BEGIN { print k / 1024 }')" \
        "$fails"
done
