# shellcheck shell=bash
# e2e-timeout: 90
# The Super-key hook, seen from another program that holds the keyboard focus (keywatch). Off, that
# program sees a bare Super press. Switched on with Super+H, a Super pressed and released alone
# reaches no one, another Super shortcut (Super+x) still reaches the program, and Super+O still
# brings the launcher out. The switch survives a restart; the quit button, SIGTERM and a second
# Super+H all let the Super key go. A missing or broken libhook.so means no hook, a line on standard
# error, and everything else as before. The X server going away with the hook on ends the program
# without a crash.

# shellcheck source=tests/e2e/lib_keys.sh
source "$E2E_SRC/tests/e2e/lib_keys.sh"
start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
watch=$T/watch.log
require "the key-watching helper is built" test -x "$E2E_TOOLS/keywatch"
require "the hook library is beside the program" test -f "$PROG_DIR/libhook.so"
parked() { window_x_is "$WIN" -177; }
out() { window_x_is "$WIN" 0; }

require "the program with the focus comes up" start_keywatch "$watch"

# bare_super_reaches WHAT yes|no: a Super pressed and released alone reaches keywatch, or not.
bare_super_reaches() {
    : >"$watch"
    focus_to "$KEYWATCH_WIN"
    tap super
    if [ "$2" == yes ]; then
        check "$1: a bare Super reaches the program" wait_until 2 saw "$watch" press "$SUPER_L"
        check "$1: and its release" wait_until 2 saw "$watch" release "$SUPER_L"
    else
        check "$1: a bare Super reaches no one" holds 0.7 not saw "$watch" press "$SUPER_L"
        check "$1: nor its release" not saw "$watch" release "$SUPER_L"
    fi
}

printf '[Setting]\nfirststartup=0\nTop=3000\n' >"$ini"
start_program
require "the launcher window appears" wait_window "$APP_PID"
bare_super_reaches "hook off" yes

tap super+h
check "Super+H: the switch stored as 1" wait_until 2 test "$(ini_get "$ini" Setting WinKeyHook)" == 1
check "Super+H: the window comes out" wait_until 3 out
tap super+q
check "Super+Q: hidden" wait_until 3 parked
bare_super_reaches "hook on" no

: >"$watch"
focus_to "$KEYWATCH_WIN"
tap super+x
check "hook on: Super+x still reaches the program" wait_until 2 saw "$watch" release "$SUPER_L"
check "hook on: with the Super modifier held" saw_with_super "$watch" 78
# Replayed as a whole stroke: Super down, x down and up, Super up, once each.
check_eq "hook on: what the program saw of Super+x" \
    "press $SUPER_L 0;press 78 $MOD4;release 78 $MOD4;release $SUPER_L $MOD4;" "$(tr '\n' ';' <"$watch")"

tap super+o
check "hook on: Super+O brings the launcher out" wait_until 3 out
tap super+q
check "hook on: Super+Q hides it" wait_until 3 parked
check "hook on: the hotkeys did not reach the program" not saw "$watch" press 6f

# --- the switch survives a restart, and the quit button lets the Super key go ------------------
stop_program "$APP_PID" # SIGTERM with the hook on
bare_super_reaches "after SIGTERM with the hook on" yes
check_eq "after SIGTERM: the switch still 1" 1 "$(ini_get "$ini" Setting WinKeyHook)"

start_program
require "restarted: the launcher window appears" wait_window "$APP_PID"
bare_super_reaches "restarted with WinKeyHook 1: the hook is on again" no
require "the window slides out" slide_out "$WIN"
click_at 78 $((WY + 11)) # the quit button
check "the quit button ends the program" wait_until 5 not alive "$APP_PID"
bare_super_reaches "after the quit button with the hook on" yes
check_eq "after the quit button: the switch still 1" 1 "$(ini_get "$ini" Setting WinKeyHook)"

start_program
require "restarted again: the launcher window appears" wait_window "$APP_PID"
bare_super_reaches "restarted again: on" no
tap super+h
check "Super+H: the switch back to 0" wait_until 2 test "$(ini_get "$ini" Setting WinKeyHook)" == 0
tap super+q
bare_super_reaches "Super+H switched it off" yes
stop_program "$APP_PID"

# --- no usable hook library ----------------------------------------------------------------------
for kind in missing broken; do
    if [ $kind == missing ]; then
        rm -f "$PROG_DIR/libhook.so"
    else
        printf 'not a library\n' >"$PROG_DIR/libhook.so"
    fi
    printf '[Setting]\nfirststartup=0\nTop=3000\nWinKeyHook=1\n' >"$ini"
    start_program
    require "libhook.so $kind: the launcher window appears" wait_window "$APP_PID"
    check "libhook.so $kind: a line on standard error" wait_until 2 grep -q 'Super-key hook is not available' "$APP_ERR"
    bare_super_reaches "libhook.so $kind: no hook" yes
    tap super+h
    check "libhook.so $kind: Super+H still switches (the switch stored as 0)" \
        wait_until 2 test "$(ini_get "$ini" Setting WinKeyHook)" == 0
    check "libhook.so $kind: Super+H brings the window out" wait_until 3 out
    tap super+q
    check "libhook.so $kind: Super+Q hides it" wait_until 3 parked
    stop_program "$APP_PID"
    check "libhook.so $kind: the program ended by SIGTERM" not alive "$APP_PID"
done

# --- the X server goes away while the hook is on -------------------------------------------------
printf '[Setting]\nfirststartup=0\nTop=3000\nWinKeyHook=1\n' >"$ini"
cp "$(dirname "$VOPAKI_BIN")/libhook.so" "$PROG_DIR/"
start_program
require "last run: the launcher window appears" wait_window "$APP_PID"
bare_super_reaches "last run: on" no
# shellcheck disable=SC2153 # E2E_XPIDS is lib.sh's list of the X servers
kill "${E2E_XPIDS[0]}"
if check "the X server gone: the program ends" wait_until 5 not alive "$APP_PID"; then
    wait "$APP_PID"
    status=$?
    check "the X server gone: no crash (status $status)" test "$status" -lt 128
fi
