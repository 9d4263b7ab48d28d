#!/usr/bin/env bash
# End-to-end tests: the real program on a real X server (Xvfb).
#
#   run.sh PROGRAM TOOLS-FOLDER ARTIFACTS-FOLDER [SCENARIO...]
#
# PROGRAM is the built vopakidock, TOOLS-FOLDER holds the helpers shapeprobe and screenshot, and
# each scenario leaves its log, the program's output and its screenshots in
# ARTIFACTS-FOLDER/<scenario>/. Scenarios are the files scenarios/NN-name.sh, run in name order,
# each in a process, test folder and X server of its own; naming some (by file name, with or
# without .sh, or by their NN) runs only those.
#
# Prints one line per scenario, then "N passed, M failed"; exits 1 when any failed.
# E2E_TIMEOUT: seconds a scenario may take (default 30; a scenario may name its own limit). E2E_KEEP=1 keeps the test folders.
set -u -o pipefail

if [ $# -lt 3 ]; then
    echo "usage: run.sh PROGRAM TOOLS-FOLDER ARTIFACTS-FOLDER [SCENARIO...]" >&2
    exit 2
fi
HERE=$(cd "$(dirname "$0")" && pwd)
export VOPAKI_BIN E2E_TOOLS E2E_SRC ARTS
VOPAKI_BIN=$(realpath "$1")
E2E_TOOLS=$(realpath "$2")
mkdir -p "$3"
ARTS=$(realpath "$3")
E2E_SRC=$(cd "$HERE/../.." && pwd)
shift 3

if [ ! -x "$VOPAKI_BIN" ]; then
    echo "run.sh: no program at $VOPAKI_BIN" >&2
    exit 2
fi
missing=()
for tool in Xvfb xdpyinfo xdotool xwininfo xprop setsid timeout od jq; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -x "$E2E_TOOLS/shapeprobe" ] || missing+=("$E2E_TOOLS/shapeprobe")
if [ ${#missing[@]} -gt 0 ]; then
    echo "run.sh: missing ${missing[*]}" >&2
    exit 2
fi

scenarios=()
for f in "$HERE"/scenarios/[0-9]*.sh; do
    name=$(basename "$f" .sh)
    if [ $# -gt 0 ]; then
        wanted=0
        for w in "$@"; do
            [ "$w" == "$name" ] || [ "$w" == "$name.sh" ] || [ "$w" == "${name%%-*}" ] && wanted=1
        done
        [ $wanted -eq 1 ] || continue
    fi
    scenarios+=("$f")
done
if [ ${#scenarios[@]} -eq 0 ]; then
    echo "run.sh: no scenarios to run" >&2
    exit 2
fi

now_ms() {
    local t=${EPOCHREALTIME//[!0-9]/}
    echo $((10#$t / 1000))
}

current=
stop_current() {
    # The scenario leads its own process group; this also takes whatever it left behind.
    [ -n "$current" ] || return 0
    kill -TERM -- "-$current" 2>/dev/null
    for _ in $(seq 30); do
        kill -0 -- "-$current" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL -- "-$current" 2>/dev/null
    wait "$current" 2>/dev/null
    current=
}
trap 'stop_current; echo "run.sh: interrupted" >&2; exit 130' INT TERM HUP

passed=0
failed=0
t_all=$(now_ms)
for f in "${scenarios[@]}"; do
    name=$(basename "$f" .sh)
    export ART=$ARTS/$name
    rm -rf "$ART"
    mkdir -p "$ART"
    # A scenario that needs longer says so in a line "# e2e-timeout: SECONDS".
    limit=$(sed -n 's/^# e2e-timeout: \([0-9][0-9]*\)$/\1/p' "$f" | head -n1)
    limit_ms=$((${limit:-${E2E_TIMEOUT:-30}} * 1000))
    t0=$(now_ms)
    # shellcheck disable=SC2016 # expanded by the inner shell
    setsid bash -c 'source "$1"; source "$2"' e2e "$HERE/lib.sh" "$f" </dev/null >"$ART/log" 2>&1 &
    current=$!
    timed_out=0
    while kill -0 "$current" 2>/dev/null; do
        if [ $(($(now_ms) - t0)) -ge "$limit_ms" ]; then
            timed_out=1
            break
        fi
        sleep 0.05
    done
    if [ $timed_out -eq 1 ]; then
        stop_current
        rc=124
    else
        wait "$current"
        rc=$?
        kill -KILL -- "-$current" 2>/dev/null
        current=
    fi
    ms=$(($(now_ms) - t0))
    secs=$(printf '%d.%01d s' $((ms / 1000)) $((ms % 1000 / 100)))
    skips=$(sed 's/^/    /' "$ART/skips" 2>/dev/null)
    if [ $rc -eq 0 ]; then
        passed=$((passed + 1))
        echo "PASS  $name ($secs)"
    else
        failed=$((failed + 1))
        echo "FAIL  $name ($secs)"
        [ $timed_out -eq 1 ] && echo "    took longer than $((limit_ms / 1000)) s and was stopped"
        sed 's/^/    /' "$ART/failures" 2>/dev/null
        echo "    log: $ART/log"
    fi
    [ -n "$skips" ] && echo "$skips"
done

ms=$(($(now_ms) - t_all))
echo "(all scenarios: $((ms / 1000)).$((ms % 1000 / 100)) s)"
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
