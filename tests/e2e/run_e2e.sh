#!/usr/bin/env bash
# End to end: the built program in a real X server, driven with the mouse and the keyboard like a
# user; then the preferences file it wrote at quit, and a second start from that file, which must
# bring the window back where it was and on the same side; and a burst of keys typed while the
# program is busy, which must describe the tape as the same keys typed slowly do. Runs once
# without and once with a window manager, whose frame must not make the window creep from one
# run to the next.
#
# usage: run_e2e.sh path/to/sumDesk

set -u
# shellcheck source=tests/e2e/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

line() { sed -n "$1p" "$PREFS"; }

check_file() {  # layout line expected; the geometry checked is the one last read
    [ -f "$PREFS" ] || fail "no preferences file was written"
    [ "$(wc -l <"$PREFS" | tr -d ' ')" = 16 ] || fail "the file does not hold 16 lines"
    [ "$(tail -c 1 "$PREFS" | od -An -c | tr -d ' ')" = '\n' ] || fail "last line has no line end"
    [ "$(line 1)" = "# sumDesk's preferences version" ] || fail "line 1 is '$(line 1)'"
    [ "$(line 2)" = "3.0" ] || fail "line 2 (version) is '$(line 2)'"
    [ "$(line 16)" = "#EOF" ] || fail "line 16 is '$(line 16)'"
    [ "$(line 8)" = "Description${TAB}Value${TAB}Tot.${TAB}24" ] || fail "line 8 is '$(line 8)'"
    ok "16 lines, version 3.0, printer record, #EOF"
    expect_eq "line 11 (top, left, width, height)" "$(line 11 | tr '\t' ' ')" "$TOP $LEFT 990 690"
    expect_eq "line 14 (layout)" "$(line 14)" "$1"
}

# Starts the program again from the file and checks that the content area comes back at the
# stored place.
start_again() {
    local saved_top saved_left
    saved_top=$(line 11 | cut -f1)
    saved_left=$(line 11 | cut -f2)
    start_program
    expect_eq "content area back at (left, top)" "$LEFT,$TOP" "$saved_left,$saved_top"
}

# The tape in the right layout: its group moves from 490 to 10, the list 9 right of the group's
# edge, 30 down, 465 wide, its columns 50%, 35% and 15% of that. Rows are the tape's 24-point
# text and a few points more, so 12 points down is in row 0 and 48 in row 1.
TAPE_LEFT=19 TAPE_TOP=30 TAPE_WIDTH=465
ROW0=$((TAPE_TOP + 12)) ROW1=$((TAPE_TOP + 48))

# A row's description, read through its editor: a click opens it, the Edit menu's shortcuts
# copy its text, and Esc closes it unchanged.
description() {  # y of the row
    click $((TAPE_LEFT + TAPE_WIDTH / 4)) "$1"
    copied_text
    keys Escape
}

prefs_up() { xdotool search --onlyvisible --name '^Untitled$' >/dev/null 2>&1; }

# The keys have had their effect once a burst has been handled: a window they closed is gone
# within a second.
prefs_still_open() {  # what was typed
    for _ in $(seq 10); do
        prefs_up || fail "$1 closed the preferences window"
        sleep 0.1
    done
    ok "$1: the preferences window stays open"
}

prefs_closed() {  # what was typed
    for _ in $(seq 50); do
        prefs_up || break
        sleep 0.1
    done
    prefs_up && fail "$1: the preferences window is still open"
    ok "$1 and closed the preferences window"
}

# ---- one pass: a first run, then runs from the file ----

run_pass() {  # name
    local name=$1 text
    rm -rf "$CONFIG"

    say "[$name] first run, no preferences file"
    start_program
    expect_eq "default place of the content area" "$LEFT,$TOP" "355,50"
    # 1 typed, 2 clicked, + typed, 3 typed, + clicked, 4 typed, = clicked: 12 + 3 + 4.
    keys 1
    click $((138 + 40)) $((476 + 40))
    keys plus 3
    click $((358 + 40)) $((384 + 40))
    keys 4
    click $((358 + 40)) $((476 + 86))
    expect_eq "display after 12+3+4=" "$(display_text)" "19"
    keys ctrl+l
    read_geometry
    keys ctrl+q
    wait_for_exit "Ctrl+Q"
    check_file right
    expect_eq "line 5 (decimals TAB empty italic flag)" "$(line 5 | tr '\t' '|')" "1|"

    say "[$name] second run, from the file; then the window is moved"
    start_again
    xdotool windowmove --sync "$WID" 300 200 >/dev/null 2>&1 || xdotool windowmove "$WID" 300 200
    read_geometry
    [ "$LEFT" != 355 ] || fail "the window did not move"
    keys ctrl+q
    wait_for_exit "Ctrl+Q"
    check_file right

    say "[$name] third run, from the moved place; descriptions typed ahead"
    start_again
    keys 1 plus 2 plus 3 equal
    # A click in row 0's value selects it; each Return Return then ends the edit and opens
    # row 1's description again, its text selected, so the last word is what stays.
    click $((TAPE_LEFT + TAPE_WIDTH * 2 / 3)) "$ROW0"
    burst Return a l p h a Return Return b r a v o Return Return c h a r l i e Return
    expect_eq "row 1's description after a burst of keys" "$(description "$ROW1")" "charlie"
    if grep -q "does not belong to this view" "$WORK/app.log"; then
        fail "Qt was handed an editor that the tape had closed"
    fi
    ok "no edit was ended twice"
    keys ctrl+q
    wait_for_exit "Ctrl+Q"
    check_file right

    if [ -n "$WM_PID" ]; then
        say "[$name] closed with the window manager's close command"
        start_again
        rm -f "$PREFS"
        keys alt+F4
        wait_for_exit "window closed"
        check_file right
    fi

    say "[$name] ended with SIGTERM"
    start_again
    rm -f "$PREFS"
    kill -TERM "$APP_PID"
    wait_for_exit "SIGTERM"
    check_file right

    say "[$name] preferences: keys typed ahead into the decimals list"
    start_again
    keys ctrl+k
    local prefs_wid
    prefs_wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Untitled$' | head -n 1)
    [ -n "$prefs_wid" ] || fail "Ctrl+K showed no preferences window"
    # Space opens the list, and the keys after it are the list's: the Esc or Return that closes
    # it must not also press Cancel or OK.
    burst_into "$prefs_wid" space Escape
    prefs_still_open "Space Esc typed at once"
    burst_into "$prefs_wid" space Down Return
    prefs_still_open "Space Down Return typed at once"
    xdotool key --clearmodifiers Return
    prefs_closed "Return pressed OK"
    keys 1 slash 3 equal
    expect_eq "display after 1/3= with the two decimals chosen" "$(display_text 495)" "0.33"
    keys ctrl+q
    wait_for_exit "Ctrl+Q"
    expect_eq "line 5 (decimals, italic flag)" "$(line 5 | tr '\t' '|')" "2|no"

    say "[$name] preferences: four decimals, a total text, italic totals"
    start_again
    keys ctrl+k
    prefs_wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Untitled$' | head -n 1)
    [ -n "$prefs_wid" ] || fail "Ctrl+K showed no preferences window"
    activate "$prefs_wid"
    # The focus starts on the decimals; Tab walks the fields in their design order.
    xdotool key --clearmodifiers --delay 60 End Tab Tab Tab ctrl+a S u m Tab space Return
    prefs_closed "Return pressed OK"
    keys 1 slash 3 equal
    # The window opened in the right layout, its keypad group at 495.
    expect_eq "display after 1/3= with four decimals" "$(display_text 495)" "0.3333"
    keys ctrl+q
    wait_for_exit "Ctrl+Q"
    expect_eq "line 5 (decimals, italic flag)" "$(line 5 | tr '\t' '|')" "4|yes"
    expect_eq "line 8 (printer texts, tape size)" "$(line 8 | tr '\t' '|')" "Description|Value|Sum|24"
}

run_passes
