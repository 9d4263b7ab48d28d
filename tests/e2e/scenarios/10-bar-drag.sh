# shellcheck shell=bash
# Dragging the bar (window x 73..83, y 19..58) with the left button moves the launcher up and
# down with the pointer, one to one, never sideways and never off the screen; on release the top
# is written as [Setting] top (twips, 15 to the pixel), even when the window did not move, and
# the next start puts the window there.

start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
printf '[Setting]\nfirststartup=0\ncloseLimitTime=1000\n' >"$ini"
bottom=$((SCREEN_H - 276))
top_written() { [ "$(ini_get "$ini" Setting top)" == "$1" ]; }

start_program
require "the launcher window appears" wait_window "$APP_PID"
require "the window slides out" slide_out "$WIN"
check_eq "out at the bottom" $bottom "$WY"

# A drag up and to the right, step by step.
bx=78 by=$((bottom + 30))
pointer_to $bx $by
sleep 0.1
xdotool mousedown 1
sleep 0.1
pointer_to $((bx + 20)) $((by - 50))
check "drag: 50 px up, the window follows" wait_until 2 window_y_is "$WIN" $((bottom - 50))
check_eq "drag: and does not move sideways" 0 "$WX"
pointer_to $((bx + 40)) $((by - 150))
check "drag: 150 px up, the window follows" wait_until 2 window_y_is "$WIN" $((bottom - 150))
check_eq "drag: still at x 0" 0 "$WX"
check "drag: nothing written before the release" not ini_get "$ini" Setting top
xdotool mouseup 1
y=$((bottom - 150))
check "release: [Setting] top = $((y * 15))" wait_until 2 top_written $((y * 15))
check_geometry "release: the window stays there" "$WIN" 0 $y 180 276

# Past the top of the screen: it stops at 0.
drag_from_to $bx $((y + 30)) $bx $((y + 30 - 400))
check_geometry "dragged past the top: stops at the top" "$WIN" 0 0 180 276
check "dragged past the top: [Setting] top = 0" wait_until 2 top_written 0

# Past the bottom: it stops with its bottom on the screen bottom.
drag_from_to $bx 30 $bx $((SCREEN_H - 1)) 6
check_geometry "dragged past the bottom: stops at the bottom" "$WIN" 0 $bottom 180 276
check "dragged past the bottom: [Setting] top = $((bottom * 15))" wait_until 2 top_written $((bottom * 15))

drag_from_to $bx $((bottom + 30)) $bx $((bottom + 30 - 100))
y=$((bottom - 100))
check_geometry "dragged 100 px up" "$WIN" 0 $y 180 276
check "[Setting] top = $((y * 15))" wait_until 2 top_written $((y * 15))

# A press and release without moving writes the top too.
sed -i '/^top=/Id' "$ini"
require "the top removed from the file" not ini_get "$ini" Setting top
click_at $bx $((y + 40))
check "a click on the bar writes [Setting] top = $((y * 15))" wait_until 2 top_written $((y * 15))
check_geometry "a click on the bar does not move the window" "$WIN" 0 $y 180 276
keep "$ini" settings.ini
stop_program "$APP_PID"

start_program
require "restart: the launcher window appears" wait_window "$APP_PID"
check_geometry "restart: parked at the top written" "$WIN" -177 $y 180 276
