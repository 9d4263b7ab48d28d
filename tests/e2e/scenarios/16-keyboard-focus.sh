# shellcheck shell=bash
# The window takes the keyboard when it slides out and gives it back when it hides, so that typing
# after it has gone does not land in its hidden command box.

start_xvfb 1024x768
printf '[Setting]\nfirststartup=0\n' >"$PROG_DIR/$LOGIN.ini"
start_program
require "the launcher window appears" wait_window "$APP_PID"

focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]; }
focus_is_not() { ! focus_is "$1"; }

win=$WIN
require "the window slides out" slide_out "$win"
check "out, the launcher has the keyboard" wait_until 3 focus_is "$((win))"
pointer_to 600 300
check "the window hides" wait_until 5 window_x_is "$win" -177
check "hidden, the launcher has given the keyboard back" wait_until 3 focus_is_not "$((win))"
xdotool type --delay 20 "stray"
require "the window slides out again" slide_out "$win"
screenshot box-after-typing
# Nothing typed while it was hidden reached the box: its first characters' place is still blank.
box_blank() {
    local x y
    for y in $((WY + 261)) $((WY + 264)) $((WY + 267)); do
        for x in $(seq 58 3 100); do  # the caret stands at the left edge
            [ "$(pixel "$x" "$y")" == ffffff ] || return 1
        done
    done
}
check "typing while hidden did not reach the command box" box_blank
# ...while typing now does.
xdotool type --delay 20 "typed"
check "typing while out reaches the command box" wait_until 3 not box_blank
