# shellcheck shell=bash
# Without a usable X display the program says so in one line on stderr and ends at once with a
# failure status: no crash, no hang.

# refused WHAT [VAR=VALUE | -u VAR]...
refused() {
    local what=$1
    shift
    run_program 10 "$@"
    check "$what: ends within 5 s (took $APP_MS ms)" test "$APP_MS" -lt 5000
    check "$what: a failure status, not a signal (got $APP_RC)" test "$APP_RC" -ge 1 -a "$APP_RC" -lt 124
    check_eq "$what: lines on stderr" 1 "$(grep -c '' "$APP_ERR")"
    check "$what: the line names the program" grep -q '^vopakidock: .' "$APP_ERR"
    check_eq "$what: nothing on stdout" "" "$(cat "$APP_OUT")"
    log "$what: $(cat "$APP_ERR")"
}

refused "DISPLAY unset" -u DISPLAY
refused "DISPLAY empty" DISPLAY=

n=600
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
refused "DISPLAY=:$n (no server there)" DISPLAY=":$n"
