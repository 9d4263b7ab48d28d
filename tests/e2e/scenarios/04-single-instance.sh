# shellcheck shell=bash
# One launcher per user and X display. A second start on the same display (":N" or ":N.0") ends
# at once with status 0 and leaves the first alone; a start on another display is not affected;
# a lock left behind by a killed launcher does not block the next start.

start_xvfb 1024x768
start_program
require "first start: the launcher window appears" wait_window "$APP_PID"
first=$APP_PID
first_win=$WIN
has_lock() { compgen -G "$APP_RUNTIME/vopakidock-$(id -u)-*.lock" >/dev/null; }
check "first start: a lock file in XDG_RUNTIME_DIR" has_lock

# second_start WHAT [VAR=VALUE]...: a start that must be refused while $first_win is shown.
second_start() {
    local what=$1
    shift
    run_program 6 "$@"
    check_eq "$what: exit status" 0 "$APP_RC"
    check "$what: ends within 5 s (took $APP_MS ms)" test "$APP_MS" -lt 5000
    check_eq "$what: launcher windows on the display" "$first_win" "$(launcher_windows)"
}
second_start "second start"
second_start "second start with DISPLAY=$DISPLAY.0" DISPLAY="$DISPLAY.0"
check "the first launcher keeps running" alive "$first"
check "the first launcher's window is still shown" window_viewable "$first_win"

other=
start_xvfb 800x600 other
start_program DISPLAY="$other"
if check "a start on another display ($other) shows its own launcher" wait_window "$APP_PID" 10 "$other"; then
    check_eq "launcher on the other display: top" $((600 - 276)) "$WY"
fi
stop_program "$APP_PID"
check "the first launcher still runs after that" alive "$first"

stop_program "$first" KILL
check "the killed launcher's lock file is left behind" has_lock
start_program
if check "after the first was killed: a new start shows the launcher" wait_window "$APP_PID"; then
    first_win=$WIN
    second_start "a start next to the new launcher"
fi
