# shellcheck shell=bash
# First start in a fresh program folder on a bare 1024x768 screen (no panel): the settings file
# appears beside the program, and the launcher waits parked beyond the left edge with its bottom
# on the screen bottom, shaped to its outline.

start_xvfb 1024x768
start_program
require "the launcher window appears" wait_window "$APP_PID"

ini=$PROG_DIR/$LOGIN.ini
if check "the settings file is written in the program folder" test -f "$ini"; then
    keep "$ini" settings.ini
    check_eq "[Version] Version" "$(expected_version_stamp)" "$(ini_get "$ini" Version Version)"
    check_eq "[Setting] firststartup" 0 "$(ini_get "$ini" Setting firststartup)"
fi
check_eq "settings files under XDG_CONFIG_HOME" "" "$(find "$APP_CONFIG" -name '*.ini')"

# Parked: 3 pixel columns show, x = round((2*15 - 180*15 + 20) / 15).
check_geometry "launcher geometry" "$WIN" -177 $((SCREEN_H - 276)) 180 276
check_eq "override-redirect" yes "$WOR"
check_eq "window title" vopakidock "$(window_title "$WIN")"

if check "the window has an X shape" save_shape "$WIN" shape; then
    shape=$ART/shape.txt
    for y in 240 256 273; do
        check "(179,$y) is inside the shape (the sliver at the right edge)" in_shape "$shape" 179 $y
    done
    check "(40,100) is inside the shape (icon grid)" in_shape "$shape" 40 100
    check "(0,0) is outside the shape" not in_shape "$shape" 0 0
    check "(170,20) is outside the shape (right of the upper arm)" not in_shape "$shape" 170 20
    check "(179,239) is outside the shape (above the sliver)" not in_shape "$shape" 179 239
fi

# What actually reaches the screen: the three visible columns are window columns 177..179. Over
# the sliver the skin's dark edge is drawn; above it the face is white but masked off, so the
# (black) root shows through.
wy=$((SCREEN_H - 276))
check_pixel "the skin's edge is drawn in the visible columns" 0 $((wy + 250)) 444444
check_pixel "the white face outside the outline is masked off" 2 $((wy + 100)) 000000
check "a screenshot of the screen saved" screenshot screen

check "the program is still running" alive "$APP_PID"
