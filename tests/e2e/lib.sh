# shellcheck shell=bash
# shellcheck disable=SC2034 # the variables set here are read by the scenarios
# Shared helpers for the end-to-end scenarios. run.sh sources this file and then one scenario
# file, in a process of its own; nothing here is meant to be run directly.
#
# Each scenario gets, before its first line runs:
#   T          a fresh test folder (removed at the end; E2E_KEEP=1 keeps it)
#   ART        its own artifacts folder: log, program output, screenshots, copies of files
#   PROG       a copy of the program in a fresh program folder PROG_DIR
#   APP_HOME, APP_CONFIG, APP_DATA, APP_CACHE, APP_RUNTIME   HOME and the XDG folders the program gets
#   LOGIN      the login name the program runs under
# and everything it starts (X servers, the program) is stopped when it ends, however it ends.
#
# Checks: check WHAT CMD..., check_eq WHAT EXPECTED ACTUAL, fail WHAT, skip WHY; not CMD...
# turns a command's status round.
# require WHAT CMD... is a check that ends the scenario when it fails (for preconditions).
#
# Inputs from run.sh: VOPAKI_BIN (the built program), E2E_TOOLS (folder holding shapeprobe and
# screenshot), E2E_SRC (the source tree), ART.

set -u -o pipefail

E2E_CHECKS=0
E2E_FAILS=0
E2E_PIDS=()  # programs started, stopped first
E2E_XPIDS=() # X servers, stopped last
APP_RUNS=0
LAUNCHER_SIZE=180x276

unset DISPLAY XAUTHORITY QT_QPA_PLATFORM WAYLAND_DISPLAY

# --- reporting ---------------------------------------------------------------------------------

log() { printf '%s\n' "$*"; }

fail() {
    E2E_FAILS=$((E2E_FAILS + 1))
    printf 'FAIL: %s\n' "$*" | tee -a "$ART/failures"
}

skip() { printf 'SKIP: %s\n' "$*" | tee -a "$ART/skips"; }

check() {
    local what=$1
    shift
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if "$@"; then
        log "ok: $what"
    else
        fail "$what"
        return 1
    fi
}

check_eq() {
    local what=$1 expected=$2 actual=$3
    E2E_CHECKS=$((E2E_CHECKS + 1))
    if [ "$expected" == "$actual" ]; then
        log "ok: $what ($actual)"
    else
        fail "$what: expected '$expected', got '$actual'"
        return 1
    fi
}

require() {
    check "$@" || {
        log "stopping the scenario: a precondition failed"
        exit 1
    }
}

# not CMD...: succeeds when CMD fails (for check and wait_until).
not() { ! "$@"; }

# --- time and polling --------------------------------------------------------------------------

now_ms() {
    local t=${EPOCHREALTIME//[!0-9]/}
    echo $((10#$t / 1000))
}

# seconds ("2", "0.5") to milliseconds
to_ms() {
    local s=$1 whole frac
    whole=${s%%.*}
    frac=${s#"$whole"}
    frac=${frac#.}000
    echo $((10#${whole:-0} * 1000 + 10#${frac:0:3}))
}

# wait_until SECONDS CMD...: runs CMD every 50 ms until it succeeds; status 1 when time runs out.
wait_until() {
    local deadline
    deadline=$(($(now_ms) + $(to_ms "$1")))
    shift
    while :; do
        "$@" && return 0
        [ "$(now_ms)" -ge "$deadline" ] && return 1
        sleep 0.05
    done
}

# --- X server ----------------------------------------------------------------------------------

# start_xvfb [WIDTHxHEIGHT] [VAR]: starts an Xvfb on a free display number. Exports DISPLAY and
# sets SCREEN_W and SCREEN_H; with VAR it only stores the display name there (a second display).
start_xvfb() {
    local size=${1:-1024x768} var=${2:-} n=${#E2E_XPIDS[@]}
    local fdfile="$T/xvfb-$n.display" errfile="$ART/xvfb-$n.log"
    : >"$fdfile"
    # -displayfd: the server picks a free number itself and writes it once it accepts clients.
    # -noreset: the server must not reset between two runs of the program.
    Xvfb -displayfd 3 -nolisten tcp -noreset -br -screen 0 "${size}x24" 3>"$fdfile" </dev/null >"$errfile" 2>&1 &
    E2E_XPIDS+=($!)
    if ! wait_until 10 grep -q '^[0-9][0-9]*$' "$fdfile"; then
        fail "Xvfb did not start (see $(basename "$errfile"))"
        exit 1
    fi
    local name
    name=":$(head -n1 "$fdfile")"
    if ! wait_until 5 env DISPLAY="$name" xdpyinfo >/dev/null 2>&1; then
        fail "Xvfb on $name does not answer"
        exit 1
    fi
    if [ -n "$var" ]; then
        printf -v "$var" '%s' "$name"
    else
        export DISPLAY=$name
        SCREEN_W=${size%x*}
        SCREEN_H=${size#*x}
    fi
    log "Xvfb $size on $name"
}

# --- the program -------------------------------------------------------------------------------

# make_user_dirs DIR: HOME and the XDG folders under DIR, for the next program runs.
make_user_dirs() {
    APP_HOME=$1
    APP_CONFIG=$1/config
    APP_DATA=$1/data
    APP_CACHE=$1/cache
    APP_RUNTIME=$1/runtime
    mkdir -p "$APP_HOME" "$APP_CONFIG" "$APP_DATA" "$APP_CACHE" "$APP_RUNTIME"
    chmod 0700 "$APP_RUNTIME"
}

# install_program DIR: copies the program (and any libraries beside it) into DIR.
install_program() {
    PROG_DIR=$1
    mkdir -p "$PROG_DIR"
    cp "$VOPAKI_BIN" "$PROG_DIR/"
    local lib
    for lib in "$(dirname "$VOPAKI_BIN")"/lib*.so*; do
        [ -e "$lib" ] && cp -P "$lib" "$PROG_DIR/"
    done
    PROG=$PROG_DIR/$(basename "$VOPAKI_BIN")
}

# The command line of one program run, in APP_CMD. The environment is built from nothing:
#   APP_DISPLAY  the DISPLAY it gets (default: ours); empty leaves DISPLAY unset
#   APP_USER     run as this account instead of ours (needs root)
# Extra VAR=VALUE arguments are added to the environment; "-u VAR" leaves VAR out.
app_command() {
    local display=${APP_DISPLAY-${DISPLAY:-}} user=${APP_USER:-$LOGIN}
    local -A env=(
        [PATH]=/usr/local/bin:/usr/bin:/bin [LANG]=C.UTF-8 [USER]=$user [LOGNAME]=$user
        [HOME]=$APP_HOME [XDG_CONFIG_HOME]=$APP_CONFIG [XDG_DATA_HOME]=$APP_DATA
        [XDG_CACHE_HOME]=$APP_CACHE [XDG_RUNTIME_DIR]=$APP_RUNTIME
    )
    [ -n "$display" ] && env[DISPLAY]=$display
    while [ $# -gt 0 ]; do
        case $1 in
        -u) unset "env[$2]"; shift ;;
        *=*) env[${1%%=*}]=${1#*=} ;;
        esac
        shift
    done
    APP_CMD_DISPLAY=${env[DISPLAY]:-}
    _user_prefix
    APP_CMD=("${USER_PREFIX[@]}" env -i)
    local k
    for k in "${!env[@]}"; do APP_CMD+=("$k=${env[$k]}"); done
    APP_CMD+=("$PROG")
}

# USER_PREFIX: what runs a command as APP_USER (nothing when unset: as ourselves).
_user_prefix() {
    USER_PREFIX=()
    [ -n "${APP_USER:-}" ] &&
        USER_PREFIX=(setpriv --reuid="$(id -u "$APP_USER")" --regid="$(id -g "$APP_USER")" --clear-groups --)
    return 0
}

# as_app_user CMD...: runs CMD as the account the program runs under.
as_app_user() {
    _user_prefix
    "${USER_PREFIX[@]}" "$@"
}

# start_program [VAR=VALUE | -u VAR]...: starts the program in the background. Sets APP_PID, and
# APP_OUT / APP_ERR, the files its output goes to.
start_program() {
    app_command "$@"
    APP_RUNS=$((APP_RUNS + 1))
    APP_OUT=$ART/app-$APP_RUNS.out
    APP_ERR=$ART/app-$APP_RUNS.err
    "${APP_CMD[@]}" </dev/null >"$APP_OUT" 2>"$APP_ERR" &
    APP_PID=$!
    E2E_PIDS+=("$APP_PID")
    log "started the program (run $APP_RUNS, pid $APP_PID, display ${APP_CMD_DISPLAY:-none})"
}

# run_program SECONDS [VAR=VALUE | -u VAR]...: runs the program and waits for it to end, at most
# SECONDS. Sets APP_RC (124: still running, then killed), APP_MS, APP_OUT and APP_ERR.
run_program() {
    local limit=$1
    shift
    app_command "$@"
    APP_RUNS=$((APP_RUNS + 1))
    APP_OUT=$ART/app-$APP_RUNS.out
    APP_ERR=$ART/app-$APP_RUNS.err
    local t0
    t0=$(now_ms)
    timeout -k 2 "$limit" "${APP_CMD[@]}" </dev/null >"$APP_OUT" 2>"$APP_ERR"
    APP_RC=$?
    APP_MS=$(($(now_ms) - t0))
    log "program run $APP_RUNS ended with status $APP_RC after $APP_MS ms"
}

alive() { kill -0 "$1" 2>/dev/null; }

# stays_alive PID SECONDS: the process is still there after SECONDS (checked every 50 ms).
stays_alive() { ! wait_until "$2" not alive "$1"; }

# stop_program PID [SIGNAL]: sends SIGNAL (default TERM), waits for the end, kills after 3 s.
stop_program() {
    local pid=$1 sig=${2:-TERM}
    kill "-$sig" "$pid" 2>/dev/null
    if ! wait_until 3 not alive "$pid"; then
        log "pid $pid ignored SIG$sig; killing it"
        kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    return 0
}

# --- windows -----------------------------------------------------------------------------------

# Launcher windows on the display ($DISPLAY, or the one given): named vopakidock, of the
# launcher's size (Qt's own helper windows share the name). With a pid, only that program's.
launcher_windows() {
    local pid=${1:-} display=${2:-${DISPLAY:-}} w
    local args=(--name '^vopakidock$')
    [ -n "$pid" ] && args=(--all --pid "$pid" "${args[@]}")
    for w in $(DISPLAY=$display xdotool search "${args[@]}" 2>/dev/null); do
        DISPLAY=$display xwininfo -id "$w" 2>/dev/null |
            awk -v size="$LAUNCHER_SIZE" '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {exit !(w "x" h == size)}' &&
            echo "$w"
    done
    return 0
}

_one_viewable_window() {
    local ws
    ws=$(launcher_windows "$1" "${2:-}")
    [ "$(wc -w <<<"$ws")" -eq 1 ] || return 1
    DISPLAY=${2:-$DISPLAY} window_viewable "$ws" && WIN=$ws
}

# wait_window PID [SECONDS] [DISPLAY]: waits until the program shows its one launcher window.
# Sets WIN and the geometry variables (see read_geometry).
wait_window() {
    local pid=$1 limit=${2:-10}
    WIN=
    wait_until "$limit" _one_viewable_window "$pid" "${3:-}" && return 0
    log "no viewable launcher window of pid $pid; windows named vopakidock:"
    DISPLAY=${3:-$DISPLAY} xwininfo -root -tree 2>/dev/null | grep -i vopakidock
    return 1
}

# read_geometry WIN [DISPLAY]: sets WX WY (absolute), WW WH, WMAP (map state), WOR (override
# redirect: yes/no). Status 1 when the window is gone.
read_geometry() {
    local info
    info=$(DISPLAY=${2:-$DISPLAY} xwininfo -id "$1" 2>/dev/null) || return 1
    WX=$(awk '/Absolute upper-left X:/ {print $NF}' <<<"$info")
    WY=$(awk '/Absolute upper-left Y:/ {print $NF}' <<<"$info")
    WW=$(awk '/^  Width:/ {print $NF}' <<<"$info")
    WH=$(awk '/^  Height:/ {print $NF}' <<<"$info")
    WMAP=$(awk '/Map State:/ {print $NF}' <<<"$info")
    WOR=$(awk '/Override Redirect State:/ {print $NF}' <<<"$info")
}

_geometry_is() {
    read_geometry "$1" && [ "$WX,$WY ${WW}x$WH" == "$2" ]
}

# check_geometry WHAT WIN X Y W H: the window settles at that place and size within 2 s.
check_geometry() {
    local what=$1 win=$2 expected="$3,$4 ${5}x$6"
    wait_until 2 _geometry_is "$win" "$expected"
    check_eq "$what" "$expected" "$WX,$WY ${WW}x$WH"
}

# window_viewable WIN: the window exists and is mapped (also sets the geometry variables).
window_viewable() { read_geometry "$1" && [ "$WMAP" == IsViewable ]; }

# window_title WIN: the window's _NET_WM_NAME, or WM_NAME without it.
window_title() {
    local t
    t=$(xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME([^)]*) = "\(.*\)"$/\1/p')
    [ -n "$t" ] || t=$(xprop -id "$1" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p')
    printf '%s\n' "$t"
}

# save_shape WIN NAME: the window's X shape rectangles into $ART/NAME.txt (shapeprobe output).
save_shape() {
    "$E2E_TOOLS/shapeprobe" "$1" >"$ART/$2.txt" 2>>"$ART/$2.err"
}

# in_shape FILE X Y: the point lies in one of the shape rectangles saved by save_shape.
in_shape() {
    awk -v x="$2" -v y="$3" '$1 <= x && x < $1 + $3 && $2 <= y && y < $2 + $4 {found = 1} END {exit !found}' "$1"
}

# --- the screen --------------------------------------------------------------------------------

have_screenshot() { [ -x "$E2E_TOOLS/screenshot" ]; }

# screenshot NAME [X Y W H]: saves the screen, or part of it, as $ART/NAME.png.
screenshot() {
    local name=$1
    shift
    if ! have_screenshot; then
        fail "no screenshot helper in $E2E_TOOLS (build the screenshot target)"
        return 1
    fi
    "$E2E_TOOLS/screenshot" "$ART/$name.png" "$@" && log "saved $name.png"
}

# pixel X Y: the screen colour there as rrggbb.
pixel() { "$E2E_TOOLS/screenshot" --pixel "$1" "$2" | awk '{print $3}'; }

_pixel_is() { [ "$(pixel "$1" "$2")" == "$3" ]; }

# check_pixel WHAT X Y RRGGBB: the screen shows that colour there within 2 s (painting is
# asynchronous).
check_pixel() {
    local what=$1 x=$2 y=$3 expected=$4
    if ! have_screenshot; then
        fail "$what: no screenshot helper in $E2E_TOOLS"
        return 1
    fi
    wait_until 2 _pixel_is "$x" "$y" "$expected"
    check_eq "$what (screen pixel $x,$y)" "$expected" "$(pixel "$x" "$y")"
}

# --- files -------------------------------------------------------------------------------------

# ini_get FILE SECTION KEY: prints the value; status 1 when there is none. Names compare without
# regard to case; a CR before the line end is not part of the value.
ini_get() {
    LC_ALL=C awk -v s="$2" -v k="$3" '
        BEGIN { s = tolower(s); k = tolower(k) }
        { sub(/\r$/, "") }
        /^[ \t]*\[.*\]/ { cur = $0; sub(/^[ \t]*\[/, "", cur); sub(/\][^]]*$/, "", cur); cur = tolower(cur); next }
        cur == s { i = index($0, "="); if (i > 1 && tolower(substr($0, 1, i - 1)) == k) { print substr($0, i + 1); found = 1; exit } }
        END { exit !found }' "$1"
}

# The version stamp the build should write: major*100000 + minor*10000 + revision of the
# project version in CMakeLists.txt.
expected_version_stamp() {
    local v ma mi re
    v=$(sed -n 's/^project(vopakidock VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$E2E_SRC/CMakeLists.txt")
    [ -n "$v" ] || return 1
    IFS=. read -r ma mi re <<<"$v"
    echo $((ma * 100000 + mi * 10000 + re))
}

# hex_lines FILE: the file as hex, one line of it per line (so bytes such as NUL survive).
hex_lines() {
    {
        od -An -v -tx1 "$1" | tr -d '\n' | sed -e 's/ 0a/ 0a\n/g'
        echo
    } | sed -e 's/^ //' -e '/^$/d'
}

# keep FILE [NAME]: copies a file into the artifacts.
keep() { cp -p "$1" "$ART/${2:-$(basename "$1")}" 2>/dev/null || true; }

# --- start and end -----------------------------------------------------------------------------

_e2e_end() {
    local status=$? pid
    trap - EXIT INT TERM HUP
    for pid in "${E2E_PIDS[@]}"; do
        alive "$pid" && stop_program "$pid"
    done
    for pid in "${E2E_XPIDS[@]}"; do
        kill "$pid" 2>/dev/null
        wait_until 3 not alive "$pid" || kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    if [ "$status" -ne 0 ] && [ "$E2E_FAILS" -eq 0 ]; then
        fail "the scenario stopped with status $status"
    fi
    if [ "$E2E_CHECKS" -eq 0 ] && [ "$E2E_FAILS" -eq 0 ] && [ ! -s "$ART/skips" ]; then
        fail "the scenario checked nothing"
    fi
    if [ "${E2E_KEEP:-0}" == 1 ]; then
        log "test folder kept: $T"
    else
        chmod -R u+w "$T" 2>/dev/null
        rm -rf "$T"
    fi
    [ "$E2E_FAILS" -eq 0 ] && exit 0
    exit 1
}

_e2e_begin() {
    : >"$ART/failures"
    : >"$ART/skips"
    T=$(mktemp -d "${TMPDIR:-/tmp}/vopaki-e2e.XXXXXX") || exit 1
    trap _e2e_end EXIT
    trap 'log "interrupted"; exit 1' INT TERM HUP
    LOGIN=$(id -un)
    make_user_dirs "$T/home"
    install_program "$T/prog"
    log "test folder $T, program $PROG"
}

_e2e_begin

# --- pointer and keyboard ----------------------------------------------------------------------
# Real input through xdotool. The short pauses keep press, move and release apart, so that the
# X server and the program see them in order and as separate events.

# holds SECONDS CMD...: CMD succeeds at every poll (every 50 ms) for SECONDS; status 1 as soon as
# it does not (for "still so" checks: the opposite of wait_until).
holds() {
    local secs=$1
    shift
    ! wait_until "$secs" not "$@"
}

# pointer_pos: prints the pointer's screen position as "X Y".
pointer_pos() {
    xdotool getmouselocation --shell | awk -F= '$1 == "X" {x = $2} $1 == "Y" {y = $2} END {print x, y}'
}

_pointer_is() { [ "$(pointer_pos)" == "$1 $2" ]; }

# pointer_to X Y: moves the pointer there (a point on the screen) and waits until the server has
# it there. (mousemove --sync is not used: it never returns when the pointer is there already.)
pointer_to() {
    xdotool mousemove "$1" "$2"
    wait_until 1 _pointer_is "$1" "$2"
}

# click_at X Y [BUTTON]: moves there, then presses and releases BUTTON (default 1, the left).
click_at() {
    pointer_to "$1" "$2"
    sleep 0.1
    xdotool mousedown "${3:-1}"
    sleep 0.1
    xdotool mouseup "${3:-1}"
    sleep 0.1
}

# drag_from_to X1 Y1 X2 Y2 [STEPS]: the left button pressed at (X1,Y1), the pointer taken to
# (X2,Y2) in STEPS moves (default 4), released there.
drag_from_to() {
    local x1=$1 y1=$2 x2=$3 y2=$4 steps=${5:-4} i
    pointer_to "$x1" "$y1"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    for ((i = 1; i <= steps; i++)); do
        pointer_to $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
        sleep 0.1
    done
    xdotool mouseup 1
    sleep 0.1
}

# wheel_at X Y up|down [KEY]: one notch of the wheel over (X,Y), with KEY (e.g. Control_L) held.
wheel_at() {
    local button=4
    [ "$3" == down ] && button=5
    pointer_to "$1" "$2"
    sleep 0.1
    if [ -n "${4:-}" ]; then
        xdotool keydown "$4"
        sleep 0.1
    fi
    xdotool click "$button"
    sleep 0.1
    if [ -n "${4:-}" ]; then
        xdotool keyup "$4"
        sleep 0.1
    fi
}

# --- the launcher out and parked ---------------------------------------------------------------

# window_x_is WIN X: the window's left edge is at X now (sets the geometry variables).
window_x_is() { read_geometry "$1" && [ "$WX" == "$2" ]; }

# window_y_is WIN Y: the window's top edge is at Y now.
window_y_is() { read_geometry "$1" && [ "$WY" == "$2" ]; }

# slide_out WIN: takes the pointer onto the sliver the parked window leaves on screen (window row
# 250 of its rightmost column, at screen x 1) and waits for the window to come out to x = 0.
# Leaves the geometry variables set; status 1 when it does not come out within 3 s.
slide_out() {
    read_geometry "$1" || return 1
    pointer_to 1 $((WY + 250))
    wait_until 3 window_x_is "$1" 0
}

# slot_cell_centre SLOT [SCROLL_ROW]: the window position (x y) of the middle of the icon the
# grid draws for SLOT with the page scrolled by SCROLL_ROW rows (default 0).
slot_cell_centre() {
    local slot=$1 row0=${2:-0}
    echo $((4 + 34 * ((slot - 1) % 2) + 16)) $((4 + 34 * ((slot - 1) / 2 - row0) + 16))
}

# --- boxes and dialogs -------------------------------------------------------------------------

# window_titled TITLE: the program's viewable window of that title (a regular expression), if any.
window_titled() { xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$1\$" 2>/dev/null | head -n1; }
_window_titled_up() { [ -n "$(window_titled "$1")" ]; }

# window_gone WIN: the window is no longer on the screen (unmapped or destroyed).
window_gone() { ! window_viewable "$1"; }

# wait_box TITLE: waits (5 s) for the program's box or dialog of that title; BOX is its id.
wait_box() {
    BOX=
    wait_until 5 _window_titled_up "$1" || return 1
    BOX=$(window_titled "$1")
}

# click_button WIN [ROW]: a click on the rightmost button of a box or dialog, in the ROWth row from
# the bottom (Qt lays them out 11 px from the edges, 80 px wide, rows 30 px apart).
click_button() {
    read_geometry "$1" || return 1
    click_at $((WX + WW - 52)) $((WY + WH - 24 - 30 * (${2:-1} - 1)))
}

# dismiss WIN Return|Escape|click: closes a box the way a user does.
dismiss() {
    case $2 in
    click) click_button "$1" ;;
    *) xdotool key "$2" ;;
    esac
}

# goes_on_after WHAT: the program still runs (the scenario ends when not), and the launcher window
# (WIN) hides with the pointer away and comes out again at the sliver.
goes_on_after() {
    if ! check "$1: the program still runs" stays_alive "$APP_PID" 0.3; then
        wait "$APP_PID"
        log "it ended with status $?; stopping the scenario"
        exit 1
    fi
    pointer_to 600 100
    check "$1: the window hides" wait_until 3 window_x_is "$WIN" -177
    check "$1: it comes out again at the sliver" slide_out "$WIN"
}

# --- slots and icons ---------------------------------------------------------------------------

# make_icon FILE RRGGBB: a 32 x 32 icon of one solid colour, as XPM (a text picture format).
make_icon() {
    local row
    row=$(printf '%32s' '' | tr ' ' '.')
    {
        printf '/* XPM */\nstatic char *icon[] = {\n"32 32 1 1",\n". c #%s",\n' "$2"
        for _ in $(seq 31); do printf '"%s",\n' "$row"; done
        printf '"%s"\n};\n' "$row"
    } >"$1"
}

# add_slot FILE N KEY=VALUE...: appends the section [item_N] with those keys to a settings file
# (values written as given, UTF-8).
add_slot() {
    local file=$1 n=$2
    shift 2
    {
        printf '[item_%s]\n' "$n"
        printf '%s\n' "$@"
    } >>"$file"
}

# --- records of started programs ---------------------------------------------------------------
# The recorder (tests/helpers/recorder.cpp) writes record-<pid>.json into $VOPAKI_RECORDER_DIR.

recorder_bin() { echo "$E2E_TOOLS/recorder"; }

# records_in DIR: the finished records there, one path a line.
records_in() { find "$1" -maxdepth 1 -name 'record-*.json' 2>/dev/null | sort; }

_record_count_is() { [ "$(records_in "$1" | grep -c .)" -eq "$2" ]; }

# wait_records DIR COUNT [SECONDS]: waits until DIR holds COUNT records (default 5 s).
wait_records() { wait_until "${3:-5}" _record_count_is "$1" "$2"; }

# record_get FILE JQ-FILTER: a value of a record, as jq prints it raw (-r).
record_get() { jq -r "$2" "$1"; }
