# shellcheck shell=bash
# shellcheck disable=SC2034 # the variables set here are read by the scenarios
# Helpers for the scenarios about the command box and the desktop's handlers, sourced by those
# scenarios after lib.sh.
#
# The launcher opens folders, documents and addresses through the desktop's default handlers
# (mimeapps.list under XDG_CONFIG_HOME, desktop entries under XDG_DATA_HOME/applications). The
# scenarios make the recorder that handler, so that whatever the launcher hands to the desktop
# comes back as a record.

# begin_desktop_scenario: what these scenarios start with: jq (and xclip, for Japanese text), an X
# server, the settings file's path in $ini and an empty folder for the records in $rec.
begin_desktop_scenario() {
    require "jq is installed (reads the recorder's JSON)" command -v jq
    require "xclip is installed (Japanese text is pasted)" command -v xclip
    start_xvfb 1024x768
    ini=$PROG_DIR/$LOGIN.ini
    rec=$T/records
    mkdir -p "$rec"
}

# --- the desktop's default handlers ------------------------------------------------------------

# desktop_env CMD...: runs CMD with the HOME and XDG folders the program gets, and nothing else
# of ours (the same variables app_command builds).
desktop_env() {
    env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 HOME="$APP_HOME" XDG_CONFIG_HOME="$APP_CONFIG" \
        XDG_DATA_HOME="$APP_DATA" XDG_CACHE_HOME="$APP_CACHE" XDG_RUNTIME_DIR="$APP_RUNTIME" "$@"
}

# _exec_quoted WORD: WORD as one argument of a desktop entry's Exec key.
# A word without reserved characters stays bare: xdg-mime checks that the program of a default
# handler exists, and takes a quoted path for a missing program.
_exec_quoted() {
    local s=$1
    if [[ $s =~ ^[A-Za-z0-9_./+-]+$ ]]; then
        printf '%s' "$s"
        return
    fi
    s=${s//\\/\\\\\\\\}
    s=${s//\"/\\\\\"}
    s=${s//\`/\\\\\`}
    s=${s//\$/\\\\\$}
    s=${s//%/%%}
    printf '"%s"' "$s"
}

OPEN_HANDLER=e2e-open.desktop

# register_open_handler MIME...: writes the desktop entry $OPEN_HANDLER, which runs the recorder
# with the address or path it is given (%u), and makes it the default for those types with
# xdg-mime, run with the program's HOME and XDG folders. Status 1 when mimeapps.list does not name
# it for each type afterwards. Call it before the program starts.
register_open_handler() {
    local apps=$APP_DATA/applications types
    types=$(printf '%s;' "$@")
    mkdir -p "$apps"
    printf '[Desktop Entry]\nType=Application\nName=e2e open\nExec=%s %%u\nMimeType=%s\nNoDisplay=true\n' \
        "$(_exec_quoted "$(recorder_bin)")" "$types" >"$apps/$OPEN_HANDLER"
    keep "$apps/$OPEN_HANDLER"
    desktop_env xdg-mime default "$OPEN_HANDLER" "$@" >>"$ART/xdg-mime.log" 2>&1 || {
        log "xdg-mime default failed (see xdg-mime.log)"
        return 1
    }
    keep "$APP_CONFIG/mimeapps.list"
    local t
    for t in "$@"; do
        [ "$(ini_get "$APP_CONFIG/mimeapps.list" 'Default Applications' "$t")" == "$OPEN_HANDLER" ] || {
            log "mimeapps.list does not name $OPEN_HANDLER for $t"
            return 1
        }
        # and the desktop's own tools agree
        [ "$(desktop_env xdg-mime query default "$t" 2>/dev/null)" == "$OPEN_HANDLER" ] || {
            log "xdg-mime query default $t does not give $OPEN_HANDLER"
            return 1
        }
    done
}

# --- records, one at a time --------------------------------------------------------------------
# Records are told apart by their file, not by their order (they are named after process ids).

declare -A SEEN_RECORDS=()

_unseen_records() {
    local r
    for r in $(records_in "$1"); do
        [ -n "${SEEN_RECORDS[$r]:-}" ] || echo "$r"
    done
}

_has_unseen_record() { [ -n "$(_unseen_records "$1")" ]; }

# next_record DIR [SECONDS]: waits for a record in DIR not seen before (default 5 s), sets REC to
# it and counts it as seen (all of them, when more came at once: REC is one of them; follow with
# no_new_record to make sure of one). Status 1 when none came.
next_record() {
    local dir=$1 new
    REC=
    wait_until "${2:-5}" _has_unseen_record "$dir" || return 1
    new=$(_unseen_records "$dir")
    [ "$(grep -c . <<<"$new")" -eq 1 ] || log "more than one new record: $(paste -sd ' ' <<<"$new")"
    REC=$(head -n1 <<<"$new")
    local r
    for r in $new; do SEEN_RECORDS[$r]=1; done
    keep "$REC"
}

# no_new_record DIR SECONDS: no record comes to DIR that was not seen before, for SECONDS.
no_new_record() { holds "$2" not _has_unseen_record "$1"; }

# local_path ARG: a file:// address as the local path it names (percent escapes decoded); anything
# else as it is.
local_path() {
    case $1 in
    file://*)
        local s=${1#file://}
        printf '%b\n' "${s//%/\\x}"
        ;;
    *) printf '%s\n' "$1" ;;
    esac
}

# --- the command box ---------------------------------------------------------------------------
# The box lies at window x 51..175, y 258..271; the search button (cmd 3) at x 36..49, same rows.

BOX_X=51 BOX_Y=258 BOX_W=125 BOX_H=14
SEARCH_X=42 SEARCH_Y=264

# box_ink WY: how many pixels of the box (window top at screen y WY) are not of its background
# (its commonest colour). An empty box shows only the caret, when it blinks on (1 x 13).
box_ink() {
    local wy=$1 x y pts=()
    for ((y = wy + BOX_Y; y < wy + BOX_Y + BOX_H; y++)); do
        for ((x = BOX_X; x < BOX_X + BOX_W; x++)); do pts+=("$x" "$y"); done
    done
    "$E2E_TOOLS/screenshot" --pixel "${pts[@]}" |
        awk '{n[$3]++; t++} END {m = 0; for (c in n) if (n[c] > m) m = n[c]; print t - m}'
}

# box_shows_text WY / box_empty WY: the box shows some text / none (the caret aside).
box_shows_text() { [ "$(box_ink "$1")" -ge 20 ]; }
box_empty() { [ "$(box_ink "$1")" -lt 20 ]; }

# focus_is WIN: the X keyboard focus is on WIN.
focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]; }

# focus_to_root: takes the keyboard focus off every window (onto the root), so that a window that
# wants the keys has to ask for them.
focus_to_root() {
    local root
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    xdotool windowfocus "$((root))" 2>/dev/null
    wait_until 1 focus_is "$((root))"
}

# box_out_with_focus WIN WHAT: with the keyboard focus elsewhere, slides the parked window out and
# checks that the keys go to it. When they do not, says so and clicks into the box, so that the rest
# of the scenario can go on; the same when the window is out already (an earlier step failed). Sets
# WY; status 1 when the window does not come out.
box_out_with_focus() {
    local win=$1 what=$2
    if window_x_is "$win" 0; then
        log "$what: the window is out already; clicking into the command box"
        click_at $((BOX_X + 60)) $((WY + BOX_Y + 6))
        return 0
    fi
    focus_to_root || log "$what: could not take the focus onto the root window"
    slide_out "$win" || return 1
    if ! check "$what: sliding out gives the window the keyboard focus" wait_until 2 focus_is "$win"; then
        log "the focus is on $(xdotool getwindowfocus 2>&1); clicking into the command box"
        click_at $((BOX_X + 60)) $((WY + BOX_Y + 6))
    fi
}

# paste_keys WY TEXT: puts TEXT on the clipboard (xclip) and presses Ctrl+V; the clipboard is given
# up once the box (window top at WY) shows text.
_clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]; }
paste_keys() {
    local wy=$1 text=$2 pid
    printf '%s' "$text" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
    pid=$!
    wait_until 2 _clipboard_is "$text" || log "the clipboard does not hold the text"
    xdotool key ctrl+v
    wait_until 2 box_shows_text "$wy"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# type_in_box WY TEXT: enters TEXT into the box and waits until the box shows it. Printable ASCII
# is typed key by key (xdotool); other text is pasted, because xdotool types a character missing
# from the keyboard map by remapping a key for a moment, and on a busy machine the program may read
# the map after it was put back and lose the character.
type_in_box() {
    local wy=$1 text=$2
    if LC_ALL=C grep -q '^[ -~]*$' <<<"$text"; then
        xdotool type --delay 40 -- "$text"
    else
        paste_keys "$wy" "$text"
    fi
    wait_until 2 box_shows_text "$wy"
}

# --- popup menus -------------------------------------------------------------------------------

# popup_menu PID WIN: a window of PID's other than WIN is shown (a popup menu); sets MENU and its
# geometry MX MY MW MH. Status 1 when there is none, or more than one.
popup_menu() {
    local ws w
    ws=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -vx "$2")
    [ "$(grep -c . <<<"$ws")" -eq 1 ] || return 1
    w=$ws
    read_geometry "$w" || return 1
    MENU=$w MX=$WX MY=$WY MW=$WW MH=$WH
}

# no_popup PID WIN: PID shows no window but WIN.
no_popup() { ! xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -vx "$2" >/dev/null; }

# menu_row_centre ROW ROWS: the screen position (x y) of the middle of row ROW (from 0) of the menu
# found by popup_menu, when it has ROWS rows of one height.
menu_row_centre() { echo $((MX + MW / 2)) $((MY + MH * (2 * $1 + 1) / (2 * $2))); }

# menu_marked_row ROWS: the row whose check box (a column at the menu's left) holds the most ink,
# when one holds more than all the others; nothing otherwise.
menu_marked_row() {
    local rows=$1 r x y yy pts
    for ((r = 0; r < rows; r++)); do
        pts=()
        read -r _ y < <(menu_row_centre "$r" "$rows")
        for ((yy = y - 6; yy <= y + 6; yy++)); do
            for ((x = MX + 8; x <= MX + 22; x++)); do pts+=("$x" "$yy"); done
        done
        "$E2E_TOOLS/screenshot" --pixel "${pts[@]}" |
            awk -v r="$r" '{n[$3]++; t++} END {m = 0; for (c in n) if (n[c] > m) m = n[c]; print r, t - m}'
    done | sort -k2,2nr | awk 'NR == 1 {row = $1; ink = $2} NR == 2 {second = $2} END {if (ink > second) print row}'
}
