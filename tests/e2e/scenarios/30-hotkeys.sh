# shellcheck shell=bash
# e2e-timeout: 90
# The hotkeys: Super+O brings the parked launcher out with the pointer on it and the keyboard in its
# command box, Super+Q sends it away, Super+H switches the Super-key hook and stores the switch. They
# are registered as "1", "2", "3" in that order: a program that holds Super+O already takes the
# first name with it, and Q and H still work. They follow a change of the keyboard map, also to a map
# without the letters and back. While another program grabs the whole keyboard they do nothing, and
# work again once it lets go. With [Setting] IsWinHUse 0 there is no Super+H. A flood of hotkeys
# leaves the launcher running.

# shellcheck source=tests/e2e/lib_keys.sh
source "$E2E_SRC/tests/e2e/lib_keys.sh"
start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
require "the key-watching helper is built" test -x "$E2E_TOOLS/keywatch"
parked() { window_x_is "$WIN" -177; }
out() { window_x_is "$WIN" 0; }

printf '[Setting]\nfirststartup=0\nTop=3000\n' >"$ini" # the window's top at y = 200
start_program
require "the launcher window appears" wait_window "$APP_PID"
pointer_to 600 100

tap super+o
check "Super+O: the window slides out" wait_until 3 out
check_eq "Super+O: the pointer is on the window, at its left edge" "0 456" "$(pointer_pos)"
check "Super+O: the launcher has the keyboard" wait_until 3 _focus_is "$WIN"
check "Super+O: a screenshot of the window out" screenshot super-o 0 200 180 276
check "Super+O: the window is painted (its face, not the blank of an unpainted window)" \
    wait_until 2 not _pixel_is 10 210 000000
# The command box's first characters' place (window x 58..100, y 261..267) is blank until typed in.
box_blank() {
    local x y
    for y in 461 464 467; do
        for x in $(seq 58 3 100); do
            [ "$(pixel "$x" "$y")" == ffffff ] || return 1
        done
    done
}
check "the command box is empty" box_blank
xdotool type --delay 20 "abc"
check "typing goes to the command box" wait_until 2 not box_blank
check "out with the pointer on it: it stays out" holds 0.7 out

tap super+q
check "Super+Q: the window hides" wait_until 3 parked
check "Super+Q: and stays hidden" holds 0.5 parked

check_eq "no hook stored before Super+H" "" "$(ini_get "$ini" Setting WinKeyHook)"
tap super+h
check "Super+H: the window comes out" wait_until 3 out
check_eq "Super+H: the pointer in the middle of the window, 450 twips above the Super+O place" \
    "90 446" "$(pointer_pos)"
check "Super+H: the hook's switch stored as 1" wait_until 2 test "$(ini_get "$ini" Setting WinKeyHook)" == 1
screenshot super-h-on 0 200 180 276
tap super+q
check "Super+Q after Super+H: hidden" wait_until 3 parked
tap super+h
check "Super+H again: the switch stored as 0" wait_until 2 test "$(ini_get "$ini" Setting WinKeyHook)" == 0
screenshot super-h-off 0 200 180 276
tap super+q
check "hidden again" wait_until 3 parked

# --- a new keyboard map: the hotkeys follow the letters to their new keys -----------------------
if setxkbmap -layout fr 2>>"$ART/setxkbmap.err"; then
    # On a French keyboard the q is where the a was.
    tap super+o
    check "French map: Super+O brings the window out" wait_until 3 out
    tap super+q
    check "French map: Super+Q (on the key that now has the q) hides it" wait_until 3 parked
    setxkbmap -layout us 2>>"$ART/setxkbmap.err"
    tap super+o
    check "back to the US map: Super+O" wait_until 3 out
    tap super+q
    check "back to the US map: Super+Q" wait_until 3 parked
    # A Russian map has no Latin letters: the hotkeys are lost while it is on, and come back after.
    setxkbmap -layout ru 2>>"$ART/setxkbmap.err"
    check "a map without the letters: a line on standard error" \
        wait_until 2 grep -q 'the keyboard has no key for the hotkey Super+O' "$APP_ERR"
    check "a map without the letters: the program still runs" stays_alive "$APP_PID" 0.3
    setxkbmap -layout us 2>>"$ART/setxkbmap.err"
    tap super+o
    check "the US map again: Super+O is back" wait_until 3 out
    tap super+q
    check "the US map again: Super+Q is back" wait_until 3 parked
else
    skip "setxkbmap cannot change the map on this X server"
fi

# --- another program grabs the whole keyboard ------------------------------------------------------
require "a program that grabs the keyboard comes up" start_keywatch "$T/grabber-all.log" --grab-keyboard
tap super+o
check "keyboard grabbed by another program: it gets Super+O" wait_until 2 saw_with_super "$T/grabber-all.log" 6f
check "keyboard grabbed by another program: the launcher stays parked" holds 0.5 parked
stop_program "$KEYWATCH_PID"
tap super+o
check "the keyboard let go: Super+O works again" wait_until 3 out
tap super+q
check "and Super+Q" wait_until 3 parked

# --- hundreds of hotkeys a second ----------------------------------------------------------------
t0=$(now_ms)
for _ in $(seq 100); do xdotool key --delay 0 super+o super+q; done
log "200 hotkeys in $(($(now_ms) - t0)) ms"
check "a flood of hotkeys: the program still runs" stays_alive "$APP_PID" 0.5
check "after the flood (the last one Super+Q): hidden" wait_until 3 parked
tap super+o
check "after the flood: Super+O still works" wait_until 3 out
tap super+q
check "the program reported no grab problem (beside the map without letters)" \
    not grep -v 'has no key for the hotkey' "$APP_ERR"
stop_program "$APP_PID"

# --- Super+O held by another program: the names still go by the count ---------------------------
require "a program that holds Super+O comes up" start_keywatch "$T/grabber.log" --grab o
printf '[Setting]\nfirststartup=0\nTop=3000\n' >"$ini"
start_program
require "with Super+O taken: the launcher window appears" wait_window "$APP_PID"
pointer_to 600 100
tap super+o
check "Super+O taken: the launcher stays parked" holds 0.7 parked
check "Super+O taken: the other program got it" wait_until 2 saw "$T/grabber.log" press 6f
check "Super+O taken: a line on standard error says so" grep -q 'another program holds the hotkey Super+O' "$APP_ERR"
tap super+h # named "3": it switches the hook and brings the window out
check "Super+O taken: Super+H (the name 3) still switches the hook" \
    wait_until 2 test "$(ini_get "$ini" Setting WinKeyHook)" == 1
check "Super+O taken: Super+H brings the window out" wait_until 3 out
tap super+q # named "2"
check "Super+O taken: Super+Q (the name 2) still hides it" wait_until 3 parked
tap super+h
check "Super+O taken: Super+H again: the switch back to 0" \
    wait_until 2 test "$(ini_get "$ini" Setting WinKeyHook)" == 0
stop_program "$APP_PID"
stop_program "$KEYWATCH_PID"

# --- IsWinHUse 0: no Super+H, and no hook whatever WinKeyHook holds ------------------------------
printf '[Setting]\nfirststartup=0\nTop=3000\nIsWinHUse=0\nWinKeyHook=1\n' >"$ini"
start_program
require "IsWinHUse=0: the launcher window appears" wait_window "$APP_PID"
require "IsWinHUse=0: a program with the focus comes up" start_keywatch "$T/watch.log"
tap super
check "IsWinHUse=0: the hook is off although WinKeyHook is 1 (a bare Super reaches the program)" \
    wait_until 2 saw "$T/watch.log" press "$SUPER_L"
tap super+h
check "IsWinHUse=0: Super+H reaches the program instead" wait_until 2 saw_with_super "$T/watch.log" 68
check "IsWinHUse=0: Super+H leaves the window parked" holds 0.5 parked
check_eq "IsWinHUse=0: WinKeyHook untouched" 1 "$(ini_get "$ini" Setting WinKeyHook)"
tap super+o
check "IsWinHUse=0: Super+O works" wait_until 3 out
