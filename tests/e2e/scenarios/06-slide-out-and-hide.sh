# shellcheck shell=bash
# The parked launcher slides out when the pointer reaches the sliver it leaves on screen, and
# only there: the rest of its first columns is masked off. It hides again once the pointer has
# stayed outside its box (above it, or right of it; below it counts as inside) for longer than
# [Setting] closeLimitTime ms, and coming back inside starts the count again. When it hides, a
# pointer at the screen's left edge (x <= 3) is put at x = 3, so that it does not bring the
# window straight back.

start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini

# parked / out: the window's left edge is where it is parked, or where it is out.
parked() { window_x_is "$WIN" -177; }
out() { window_x_is "$WIN" 0; }

# --- closeLimitTime 0 (the default): it hides as soon as the pointer is outside ----------------
printf '[Setting]\nTop=3000\n' >"$ini" # top at y = 200: room above and below the window
start_program
require "the launcher window appears" wait_window "$APP_PID"
check_geometry "parked at the left edge" "$WIN" -177 200 180 276

# Screen column 0 at window row 100 is part of the window's box but not of its outline.
pointer_to 1 300
check "pointer on the screen edge beside the outline (y 300): stays parked" holds 0.7 parked
pointer_to 1 $((200 + 250))
check "pointer on the sliver (1,450): the window slides out to x = 0" wait_until 3 out
check_eq "slid out: top unchanged" 200 "$WY"
check "a screenshot of the window slid out saved" screenshot slid-out 0 200 180 276
check "a screenshot of the whole screen saved" screenshot slid-out-screen

# Below the window and inside its box count as inside.
pointer_to 60 700
check "pointer below the window (60,700): stays out" holds 1 out
pointer_to 170 300
check "pointer inside the window's box (170,300): stays out" holds 0.5 out

pointer_to 400 300
check "pointer right of the window (400,300): hides" wait_until 3 parked
check_eq "top after hiding" 200 "$WY"
check_eq "a pointer away from the left edge is left where it is" "400 300" "$(pointer_pos)"
check "hidden, the window stays parked" holds 0.5 parked

require "out again from the sliver" slide_out "$WIN"
pointer_to 1 100
check "pointer above the window at the left edge (1,100): hides" wait_until 3 parked
check "the pointer is put at x = 3" wait_until 2 _pointer_is 3 100
check "and the window stays parked" holds 1 parked
check_eq "pointer (still) at" "3 100" "$(pointer_pos)"

require "out again from the sliver" slide_out "$WIN"
pointer_to 170 150
check "pointer above the window (170,150): hides" wait_until 3 parked
stop_program "$APP_PID"

# --- closeLimitTime 2000: not before the delay, and only for a pointer that stays out -----------
printf '[Setting]\nfirststartup=0\ncloseLimitTime=2000\n' >"$ini"
start_program
require "closeLimitTime=2000: the launcher window appears" wait_window "$APP_PID"
wy=$((SCREEN_H - 276))
check_geometry "closeLimitTime=2000: parked, bottom on the screen bottom" "$WIN" -177 "$wy" 180 276
require "closeLimitTime=2000: out from the sliver" slide_out "$WIN"

pointer_to 600 $((wy + 100))
check "closeLimitTime=2000: pointer away for 0.7 s, still out" holds 0.7 out
check "closeLimitTime=2000: hidden some seconds later" wait_until 5 parked

# Out 1.2 s, back in, out 1.2 s again: 2.4 s away in all, but never 2 s at a stretch.
require "closeLimitTime=2000: out again" slide_out "$WIN"
pointer_to 600 $((wy + 100))
require "closeLimitTime=2000: 1.2 s away, still out" holds 1.2 out
pointer_to 100 $((wy + 100))
check "closeLimitTime=2000: back inside for a moment, still out" holds 0.3 out
pointer_to 600 $((wy + 100))
check "closeLimitTime=2000: away again for 1.2 s, still out (the count started again)" holds 1.2 out
check "closeLimitTime=2000: staying away, it hides" wait_until 5 parked
check "the program is still running" alive "$APP_PID"
