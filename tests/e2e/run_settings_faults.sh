#!/usr/bin/env bash
# End to end: the built program with a settings file it cannot use and with saves that fail.
# It must start with its defaults and say so in a message that does not block it and stands in
# front of the calculator; leave what it could not read exactly as it was; end at a signal at
# any point of its start; and never let a failed save pass: a message box to dismiss and a
# non-zero exit status, or the reason on stderr after a signal. Runs without and with a window
# manager.
#
# usage: run_settings_faults.sh path/to/sumDesk

set -u
# shellcheck source=tests/e2e/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# What stands at a path, links not followed.
describe() {
    if [ -L "$1" ]; then echo "link to $(readlink "$1")"; else stat -c '%F %a %s' "$1" 2>&1; fi
}

# The message box is in front of the calculator: higher in the stacking order of the window
# manager's client list, or of the root's children where there is no window manager.
expect_in_front() {  # box
    local box=$1 order
    if [ -n "$WM_PID" ]; then
        order=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' |
            while read -r id; do printf '%d\n' "$id"; done | tac)
    else
        order=$(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}' |
            while read -r id; do printf '%d\n' "$id"; done)
    fi
    # Top-most first: the box must come before the calculator.
    local first
    first=$(printf '%s\n' "$order" | grep -x -e "$box" -e "$WID" | head -1)
    [ "$first" = "$box" ] || fail "the message box is behind the calculator"
    ok "the message box stands in front of the calculator"
}

wait_for_box() {  # what it is for
    local box="" _
    for _ in $(seq 100); do
        box=$(message_box)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "$1: no message box appeared"
    echo "$box"
}

# ---- a settings path that cannot be read ----

unreadable_start() {  # label, how to make it
    local label=$1 make=$2 before box
    rm -rf "$CONFIG"
    mkdir -p "$CONFIG"
    eval "$make"
    before=$(describe "$PREFS")
    say "[$PASS] start with the settings path $label"
    start_program
    expect_eq "default place of the content area" "$LEFT,$TOP" "355,50"
    box=$(wait_for_box "$label")
    expect_in_front "$box"
    grep -q "could not be read" "$WORK/app.log" || fail "stderr does not say what failed"
    # The calculator works while the message is up: 12+3= clicked and typed.
    click $((138 + 40)) $((476 + 40))
    keys plus 3
    click $((358 + 40)) $((476 + 86))
    expect_eq "display after 2+3= with the message up" "$(display_text)" "5"
    [ -n "$(message_box)" ] || fail "the message went away by itself"
    keys ctrl+q
    wait_for_end "Ctrl+Q with the message up"
    expect_eq "exit status" "$STATUS" 0
    expect_eq "what stands at the settings path" "$(describe "$PREFS")" "$before"
}

# ---- signals while it starts ----

signal_while_starting() {
    local delay before
    rm -rf "$CONFIG"
    mkdir -p "$CONFIG"
    mkfifo "$PREFS"
    before=$(describe "$PREFS")
    say "[$PASS] SIGTERM at points of the start, with a named pipe as the settings path"
    for delay in 0 0.02 0.05 0.1 0.2 0.4 0.8; do
        HOME="$WORK/home" XDG_CONFIG_HOME="$CONFIG" QT_QPA_PLATFORM=xcb "$PROG" \
            >"$WORK/app.log" 2>&1 &
        APP_PID=$!
        # Until the shell's child has become the program, a signal would reach the shell.
        for _ in $(seq 500); do
            [[ "$(readlink "/proc/$APP_PID/exe" 2>/dev/null)" == "$(readlink -f "$PROG")" ]] && break
            sleep 0.01
        done
        sleep "$delay"
        kill -TERM "$APP_PID"
        wait_for_end "SIGTERM after ${delay}s"
    done
    ok "every start ended at the signal"
    expect_eq "what stands at the settings path" "$(describe "$PREFS")" "$before"
}

# ---- saves that fail ----

# The folder cannot be made: a file stands where a folder of its path should be.
failed_save_setup() {
    rm -rf "$CONFIG" "$WORK/blocked"
    echo "not a folder" >"$WORK/blocked"
    CONFIG_SAVED=$CONFIG
    CONFIG="$WORK/blocked/config"
}
failed_save_done() {
    CONFIG=$CONFIG_SAVED
    expect_eq "the file in the way" "$(cat "$WORK/blocked")" "not a folder"
}

failed_save_quit() {  # how: keys or close box
    local how=$1 box
    failed_save_setup
    say "[$PASS] a save that fails, quit by $how"
    start_program
    case $how in
    ctrl+q) keys ctrl+q ;;
    menu)
        activate
        # The File menu opens on its first item, Quit.
        xdotool key --clearmodifiers alt+f
        sleep 0.3
        xdotool key --clearmodifiers Return
        ;;
    "the close box") keys alt+F4 ;;
    esac
    box=$(wait_for_box "$how")
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before the message was read"
    grep -q "could not be saved" "$WORK/app.log" || fail "stderr does not say what failed"
    grep -q "blocked/config/sumDesk3.prefs" "$WORK/app.log" || fail "the message names no file"
    dismiss_failure "$box" "a failed save, the message dismissed"
    failed_save_done
}

failed_save_signal() {
    failed_save_setup
    say "[$PASS] a save that fails, ended by SIGTERM"
    start_program
    kill -TERM "$APP_PID"
    wait_for_end "SIGTERM"
    [ "$STATUS" != 0 ] || fail "a failed save ended with status 0"
    ok "a failed save ends with status $STATUS"
    grep -q "could not be saved" "$WORK/app.log" || fail "stderr does not say what failed"
    failed_save_done
}

# A full disk: the program runs in a mount namespace of its own where its configuration home
# is a tiny file system, filled up once the program has read its settings. The file fills its
# 4 KiB page to the last byte, so the longer layout line the save writes needs room the disk
# no longer has, written in place as much as replaced.
full_disk() {
    unshare -m true 2>/dev/null || { say "[$PASS] no mount namespace here: full disk skipped"; return; }
    rm -rf "$CONFIG"
    mkdir -p "$CONFIG"
    say "[$PASS] a save on a full disk"
    local settings description=Description
    page() {
        printf '%s\n' "# sumDesk's preferences version" 3.0 '#' '#' "1${TAB}no" '#' '#' \
            "$description${TAB}Value${TAB}Tot.${TAB}24" '#' '#' "50${TAB}355${TAB}990${TAB}690" \
            '#' '#' left '#' '#EOF'
    }
    description+=$(printf 'd%.0s' $(seq $((4096 - $(page | wc -c)))))
    settings=$(page)
    [ "$(page | wc -c)" = 4096 ] || fail "the settings file is not 4096 bytes"
    START_PREFIX=(unshare -m sh -c "mount -t tmpfs -o size=32k tmpfs '$CONFIG' &&
        printf '%s\n' \"\$0\" >'$PREFS' && exec \"\$@\"" "$settings")
    start_program
    START_PREFIX=()
    # Fill the disk from inside the program's namespace.
    nsenter -t "$APP_PID" -m sh -c "cat /dev/zero >'$CONFIG/filler' 2>/dev/null; true"
    keys ctrl+l ctrl+q
    local box
    box=$(wait_for_box "full disk")
    grep -q "No space left on device" "$WORK/app.log" || fail "stderr does not give the reason"
    local kept
    kept=$(nsenter -t "$APP_PID" -m cat "$PREFS")
    [ "$kept" = "$settings" ] || fail "the old file is not whole: $kept"
    ok "the old file is whole, $(printf "%s\n" "$kept" | wc -c) bytes"
    dismiss_failure "$box" "a save on a full disk, the message dismissed"
}

# ---- two copies saving at once ----

# Two copies share the settings file and are ended by one SIGTERM, as at logout: both save at
# the same moment, and neither may make the other fail or leave a piece of its save behind.
TWO_COPIES_ROUNDS=${TWO_COPIES_ROUNDS:-30}
two_copies_at_once() {
    local round pids pid n lines copies
    rm -rf "$CONFIG"
    mkdir -p "$CONFIG"
    say "[$PASS] two copies ended together by SIGTERM, $TWO_COPIES_ROUNDS times"
    for round in $(seq "$TWO_COPIES_ROUNDS"); do
        copies=()
        for n in 1 2; do
            launch "$WORK/app$n.log"
            copies+=("$LAUNCHED")
        done
        pids="${copies[*]}"
        APP_PID=$pids
        # Both are running once both calculators show.
        for _ in $(seq 200); do
            [ "$(program_windows | awk '$2 == 990' | wc -l)" = 2 ] && break
            for n in 1 2; do
                refused_by_x "${copies[n - 1]}" "$WORK/app$n.log" || continue
                launch "$WORK/app$n.log"
                copies[n - 1]=$LAUNCHED
            done
            pids="${copies[*]}"
            APP_PID=$pids
            sleep 0.1
        done
        [ "$(program_windows | awk '$2 == 990' | wc -l)" = 2 ] || {
            rm -f "$WORK/app.log"
            cat "$WORK/app1.log" "$WORK/app2.log" >"$WORK/app.log"
            fail "round $round: the two calculators did not both show"
        }
        # shellcheck disable=SC2086
        kill -TERM $pids
        n=0
        for pid in $pids; do
            n=$((n + 1))
            ln -sf "app$n.log" "$WORK/app.log"  # what a failure shows
            APP_PID=$pid
            wait_for_end "round $round: copy $n"
            [ "$STATUS" = 0 ] || fail "round $round: copy $n ended with status $STATUS"
        done
        lines=$(wc -l <"$PREFS")
        [ "$lines" = 16 ] && [ "$(tail -n 1 "$PREFS")" = "#EOF" ] ||
            fail "round $round: the settings file is not whole ($lines lines)"
        [ -z "$(find "$CONFIG" -name '*.tmp-*')" ] ||
            fail "round $round: left behind: $(find "$CONFIG" -name '*.tmp-*')"
    done
    rm -f "$WORK/app.log"
    ok "every copy ended with status 0; the file is whole and nothing was left behind"
}

# ---- root on another user's home ----

# Root runs with a user's HOME (sudo -E, or an old sudo that keeps HOME) where ~/.config is
# missing, then the user runs: what root made is theirs, so their run reads root's settings and
# saves its own.
root_then_user() {
    if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
        say "[$PASS] not root: a run as root on another user's home is skipped"
        return
    fi
    local home="$WORK/userhome" saved_config=$CONFIG owners
    rm -rf "$home"
    mkdir -p "$home"
    chown 65534:65534 "$home"
    chmod 755 "$WORK"
    CONFIG="$home/.config"
    PREFS="$CONFIG/sumDesk3.prefs"
    say "[$PASS] root runs on a user's home, then the user"
    START_PREFIX=(env -u XDG_CONFIG_HOME "HOME=$home")
    start_program
    keys ctrl+l ctrl+q
    wait_for_exit "root's run, Ctrl+Q"
    owners=$(stat -c '%u:%g %a' "$CONFIG")/$(stat -c '%u:%g' "$PREFS")
    expect_eq "owner and mode of the folder, owner of the file root made" "$owners" \
        "65534:65534 700/65534:65534"
    expect_eq "line 14 (layout) after root's run" "$(sed -n 14p "$PREFS")" right

    START_PREFIX=(setpriv --reuid=65534 --regid=65534 --clear-groups
        env -u XDG_CONFIG_HOME "HOME=$home")
    start_program
    START_PREFIX=()
    sleep 1
    [ -z "$(message_box)" ] || fail "the user's run showed a message"
    grep -q "could not be read" "$WORK/app.log" && fail "the user's run could not read the settings"
    ok "the user's run read the settings root saved"
    keys ctrl+l ctrl+q
    wait_for_exit "the user's run, Ctrl+Q"
    expect_eq "line 14 (layout) after the user's run" "$(sed -n 14p "$PREFS")" left
    CONFIG=$saved_config
    PREFS="$CONFIG/sumDesk3.prefs"
}

# ---- window records far off ----

window_record() {  # top left
    rm -rf "$CONFIG"
    mkdir -p "$CONFIG"
    printf '%s\n' "# sumDesk's preferences version" 3.0 '#' '#' "1${TAB}no" '#' '#' \
        "Description${TAB}Value${TAB}Tot.${TAB}24" '#' '#' "$1${TAB}$2${TAB}990${TAB}690" '#' '#' \
        left '#' '#EOF' >"$PREFS"
    start_program
    expect_eq "window record $1, $2 opens at the default place" "$LEFT,$TOP" "355,50"
    keys ctrl+q
    wait_for_exit "Ctrl+Q"
}

run_pass() {
    PASS=$1
    unreadable_start "a named pipe" 'mkfifo "$PREFS"'
    unreadable_start "a link to an endless device" 'ln -s /dev/zero "$PREFS"'
    unreadable_start "a folder" 'mkdir "$PREFS"'
    signal_while_starting
    failed_save_quit ctrl+q
    failed_save_quit menu
    [ -n "$WM_PID" ] && failed_save_quit "the close box"
    failed_save_signal
    full_disk
    two_copies_at_once
    root_then_user
    window_record -2147483648 100
    window_record 60 4294967346
    window_record 10 100
}

run_passes
