# shellcheck shell=bash
# e2e-timeout: 60
# Monitors that come and go: the launcher docks on the primary screen and, at every change of the
# screens, hides at the left edge of the primary screen that now exists, its bottom on that screen's
# bottom; the pointer brings it out there, and so does Super+O. A change of the screens writes nothing.
# The monitors are RandR monitors of one Xvfb screen; the screen's output goes with the right one, so
# that no monitor of the whole screen comes back when the left one is removed.

# shellcheck source=tests/e2e/lib_keys.sh
source "$E2E_SRC/tests/e2e/lib_keys.sh"
require "xrandr is installed" command -v xrandr
start_xvfb 2560x1024
monitors() { xrandr --listmonitors | sed -n 's/^ *[0-9]*: *//p' | awk '{print $1, $2}' | tr '\n' ';'; }
xrandr --setmonitor '*L' 1280/338x1024/270+0+0 none
xrandr --setmonitor R 1280/338x1024/270+1280+0 screen
require "two monitors, the primary on the left" \
    eval '[ "$(monitors)" == "*L 1280/338x1024/270+0+0;R 1280/338x1024/270+1280+0;" ]'

ini=$PROG_DIR/$LOGIN.ini
printf '[Setting]\nfirststartup=0\nTop=3000\n' >"$ini" # the window's top at y = 200
start_program
require "the launcher window appears" wait_window "$APP_PID"
check "parked at the left monitor's left edge" wait_until 3 window_x_is "$WIN" -177
check_eq "at the stored top" 200 "$WY"
pointer_to 1800 500
before=$(cat "$ini")

xrandr --delmonitor L
check "the left monitor unplugged: parked at the right one's left edge (1280 - 177)" \
    wait_until 3 window_x_is "$WIN" 1103
check_eq "its bottom on the screen's bottom" $((1024 - 276)) "$WY"
check_eq "the pointer on the other monitor stays where it was" "1800 500" "$(pointer_pos)"
pointer_to 1281 $((WY + 250))
check "the pointer on the new sliver brings it out there" wait_until 3 window_x_is "$WIN" 1280
check "a screenshot of it out on the right monitor" screenshot out-on-right 1280 "$WY" 180 276
pointer_to 2000 300
check "it hides again at that edge" wait_until 5 window_x_is "$WIN" 1103

# Out when the screens change: it slides back to the new place.
pointer_to 1281 $((WY + 250))
require "out again" wait_until 3 window_x_is "$WIN" 1280
xrandr --setmonitor '*L' 1024/270x768/200+0+0 none
check "a primary plugged in on the left: the window, out, goes back to its edge" \
    wait_until 3 window_x_is "$WIN" -177
check_eq "its bottom on that monitor's bottom" $((768 - 276)) "$WY"

# The primary's size changes (a monitor cannot be redefined in place: it goes, and once the launcher
# has followed, comes back smaller).
xrandr --delmonitor L
check "unplugged again: at the right monitor's edge" wait_until 3 window_x_is "$WIN" 1103
xrandr --setmonitor '*L' 800/211x600/158+0+0 none
check "the primary made smaller: its bottom on the new bottom" wait_until 3 window_y_is "$WIN" $((600 - 276))
check "still at its left edge" wait_until 3 window_x_is "$WIN" -177

# Super+O brings it out at the primary's edge, the pointer on it.
pointer_to 1800 500
tap super+o
check "Super+O: out at the primary's left edge" wait_until 3 window_x_is "$WIN" 0
check_eq "Super+O: the pointer at that edge" "0 $((600 - 276 + 276 - 20))" "$(pointer_pos)"
tap super+q
check "Super+Q: parked again" wait_until 3 window_x_is "$WIN" -177

# The left monitor stays, no longer the primary: the window docks on the right one.
xrandr --delmonitor L
check "unplugged once more: at the right monitor's edge" wait_until 3 window_x_is "$WIN" 1103
xrandr --setmonitor L 800/211x600/158+0+0 none
log "monitors: $(monitors)"
check "another primary: parked at its left edge" wait_until 3 window_x_is "$WIN" 1103
check_eq "its bottom on that monitor's bottom" $((1024 - 276)) "$WY"

check_eq "nothing of this was written to the settings file" "$before" "$(cat "$ini")"
check "the launcher runs on" alive "$APP_PID"
stop_program "$APP_PID"
