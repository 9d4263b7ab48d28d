# shellcheck shell=bash
# Helpers for the scenarios that drop files on the launcher, sourced after lib.sh. The files come from
# a real drag of another program: the helper dragsource (tests/helpers/dragsource.cpp) shows a small
# window; the pointer presses in it, travels in small steps to the parked launcher's sliver, waits for
# the window to come out, goes on to the target and lets go there.

drag_source_bin() { echo "$E2E_TOOLS/dragsource"; }

_drag_source_up() { [ -n "$(xdotool search --all --onlyvisible --pid "$DRAG_PID" --name '^dragsource$' 2>/dev/null)" ]; }

# _steps_to X Y [STEPS]: the pointer taken there from where it is in STEPS moves with short pauses, as a
# hand moves it (default 8).
_steps_to() {
    local x2=$1 y2=$2 steps=${3:-8} x1 y1 i
    read -r x1 y1 < <(pointer_pos)
    for ((i = 1; i <= steps; i++)); do
        xdotool mousemove $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
        sleep 0.05
    done
    sleep 0.1
}

# drag_files WIN X Y FILE-OR-ADDRESS...: drags the files from the helper to the launcher window WIN and
# drops them at (X, Y) on the screen; X Y "source" lets go over the helper's own window instead (a drag
# that leaves the launcher without a drop). DRAG_RESULT: what the helper says the target did ("copy",
# "move", "none"). Status 1 when the helper does not come up, the window does not come out, or the
# drag does not end.
drag_files() {
    local win=$1 x=$2 y=$3 out
    shift 3
    out=$T/drag-$RANDOM.out
    DRAG_RESULT=
    "$(drag_source_bin)" --at 600 300 "$@" >"$out" 2>>"$ART/dragsource.err" &
    DRAG_PID=$!
    E2E_PIDS+=("$DRAG_PID")
    wait_until 10 _drag_source_up || {
        log "the drag source did not come up"
        return 1
    }
    read_geometry "$win" || return 1
    local wy=$WY
    pointer_to 680 360
    sleep 0.2
    xdotool mousedown 1
    sleep 0.3
    _steps_to 400 $((wy + 250)) 6
    _steps_to 1 $((wy + 250)) 8
    if ! wait_until 3 window_x_is "$win" 0; then
        log "the window did not come out for the drag"
        xdotool mouseup 1
        return 1
    fi
    if [ "$x" == source ]; then
        _steps_to 680 360 8
    else
        _steps_to "$x" "$y" 6
    fi
    sleep 0.2
    xdotool mouseup 1
    wait_until 5 not alive "$DRAG_PID" || {
        log "the drag did not end"
        return 1
    }
    DRAG_RESULT=$(head -n1 "$out")
    log "drag of $# item(s) ended: ${DRAG_RESULT:-nothing}"
}

# slot_at SLOT: the screen point (x y) of the slot's icon with the window out at x = 0, its top at
# $wy (the scenario's, read once the launcher is up).
slot_at() {
    local x y
    read -r x y < <(slot_cell_centre "$1")
    echo "$x" $((wy + y))
}
