# shellcheck shell=bash
# The wheel over the launcher scrolls the grid by [Setting] moveValue rows a notch (3 unless set),
# Ctrl with the wheel by one row; Shift with the wheel does not scroll. The first row shown stays
# within 0 .. maxicon/2 - 7 (0..7 for 28 slots).
#
# All 28 slots hold icons of distinct colours; which slots the top left and the bottom right
# cells show tells the row the page starts at.

start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
slot_colour() { printf '%02x%02x80' $(($1 * 9)) $((255 - $1 * 9)); }

# settings MOVEVALUE: 28 slots with their icons, and that moveValue (none when empty).
settings() {
    printf '[Setting]\nfirststartup=0\nmaxicon=28\n' >"$ini"
    [ -n "$1" ] && printf 'moveValue=%s\n' "$1" >>"$ini"
    local n
    for n in $(seq 28); do
        [ -f "$T/icon-$n.xpm" ] || make_icon "$T/icon-$n.xpm" "$(slot_colour "$n")"
        add_slot "$ini" "$n" "appPath=/bin/true" "appIconPath=$T/icon-$n.xpm" "appToolTip=スロット $n" appFlag=1
    done
}

# The page starting at row R shows slot 2R+1 at the top left, 2R+14 at the bottom right.
top_left() { pixel 20 $((wy + 20)); }
bottom_right() { pixel 54 $((wy + 4 + 34 * 6 + 16)); }
page_is() { [ "$(top_left)" == "$(slot_colour $((2 * $1 + 1)))" ] && [ "$(bottom_right)" == "$(slot_colour $((2 * $1 + 14)))" ]; }
# shows_row WHAT R: the page settles at row R
shows_row() {
    wait_until 2 page_is "$2"
    check "$1: the page starts at row $2" page_is "$2" ||
        log "  top left $(top_left), bottom right $(bottom_right); row $2 would be $(slot_colour $((2 * $2 + 1))), $(slot_colour $((2 * $2 + 14)))"
}
# stays_row WHAT R: the page stays at row R
stays_row() { check "$1: the page stays at row $2" holds 0.5 page_is "$2"; }

# --- moveValue not set: 3 rows a notch -------------------------------------------------------
settings ""
start_program
require "the launcher window appears" wait_window "$APP_PID"
require "the window slides out" slide_out "$WIN"
wy=$WY
gx=40 gy=$((wy + 100)) # over the grid
pointer_to $gx $gy
shows_row "at the start" 0
wheel_at $gx $gy down
shows_row "one notch down" 3
check "a screenshot of the scrolled window saved" screenshot scrolled-3 0 "$wy" 180 276
wheel_at $gx $gy down
shows_row "two notches down" 6
wheel_at $gx $gy down
shows_row "three notches down (only one row was left)" 7
wheel_at $gx $gy down
stays_row "a fourth notch down, at the end" 7
wheel_at $gx $gy up Control_L
shows_row "Ctrl + a notch up" 6
wheel_at $gx $gy down Shift_L
stays_row "Shift + a notch down" 6
wheel_at $gx $gy up
shows_row "a notch up" 3
wheel_at $gx $gy up
shows_row "another notch up" 0
wheel_at $gx $gy up
stays_row "a notch up at the top" 0
wheel_at $gx $gy down Control_L
shows_row "Ctrl + a notch down" 1
check "the window is still out" window_x_is "$WIN" 0
stop_program "$APP_PID"

# --- moveValue=5 -----------------------------------------------------------------------------
settings 5
start_program
require "moveValue=5: the launcher window appears" wait_window "$APP_PID"
require "moveValue=5: the window slides out" slide_out "$WIN"
pointer_to $gx $gy
shows_row "moveValue=5: at the start" 0
wheel_at $gx $gy down
shows_row "moveValue=5: one notch down" 5
wheel_at $gx $gy down
shows_row "moveValue=5: two notches down" 7
wheel_at $gx $gy up
shows_row "moveValue=5: a notch up" 2
