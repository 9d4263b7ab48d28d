# shellcheck shell=bash
# shellcheck disable=SC2034 # the variables set here are read by the scenarios
# Helpers for the hotkey scenarios, sourced after lib.sh. keywatch (tests/helpers/keywatch.cpp)
# stands for another program: it holds the keyboard focus and logs the key events it gets.

SUPER_L=ffeb # keysyms as keywatch logs them
MOD4=40      # the Super modifier bit in an event's state

# start_keywatch LOG [--grab KEY]: starts keywatch, waits until it has the focus; KEYWATCH_PID,
# KEYWATCH_WIN. Status 1 when it does not come up (or its grab was refused).
start_keywatch() {
    local logfile=$1
    shift
    "$E2E_TOOLS/keywatch" "$logfile" "$@" 2>>"$ART/keywatch.err" &
    KEYWATCH_PID=$!
    E2E_PIDS+=("$KEYWATCH_PID")
    wait_until 5 grep -qx ready "$logfile" || return 1
    KEYWATCH_WIN=$(xdotool search --all --onlyvisible --name '^keywatch$' 2>/dev/null | head -n1)
    [ -n "$KEYWATCH_WIN" ]
}

# focus_to WIN: gives the keyboard focus to the window and waits until the server has it there.
_focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" == "$(($1))" ]; }
focus_to() {
    xdotool windowfocus "$1" 2>/dev/null
    wait_until 2 _focus_is "$1"
}

# tap KEYS...: one xdotool key stroke (e.g. super+o), with the pauses real typing has.
tap() {
    xdotool key --delay 60 "$@"
    sleep 0.1
}

# key_lines LOG press|release KEYSYM: the log's lines for that event of that key.
key_lines() { grep -E "^$2 $3 " "$1" 2>/dev/null; }
saw() { [ -n "$(key_lines "$@")" ]; }

# saw_with_super LOG KEYSYM: the log has a press of the key with the Super modifier held.
saw_with_super() {
    local state
    while read -r _ _ state; do
        (((0x$state & 0x$MOD4) != 0)) && return 0
    done < <(key_lines "$1" press "$2")
    return 1
}
