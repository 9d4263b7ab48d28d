# shellcheck shell=bash
# shellcheck disable=SC2034 # BOX, set here, is read by the scenarios
# Helpers for the ClipMemo scenarios, sourced after lib.sh. They expect WIN (the launcher window),
# wy (its top on the screen, while out) and ini (the settings file).

# The menu helpers (popup_menu and the like).
# shellcheck source=tests/e2e/lib_desktop.sh
source "$E2E_SRC/tests/e2e/lib_desktop.sh"

# tab_centre I: the window position (x y) of the middle of ClipMemo tab I (0 to 7).
tab_centre() { echo 77 $((66 + 20 * $1 + 8)); }

# click_tab I [BUTTON]: a click on tab I with BUTTON (default 1, the left). The pointer goes onto
# the tab first, which keeps an open window out; a window that hid (after a menu choice outside it,
# say) is brought out first.
click_tab() {
    local x y
    read -r x y < <(tab_centre "$1")
    pointer_to "$x" $((wy + y))
    sleep 0.1
    if ! window_x_is "$WIN" 0; then
        slide_out "$WIN" || log "the window does not come out"
    fi
    click_at "$x" $((wy + y)) "${2:-1}"
}

# clip_serve FILE [TARGET]: another program (xclip) takes the clipboard and serves FILE's bytes as
# TARGET (default UTF8_STRING) until someone else takes it. Status 1 when it does not hold it.
clip_serve() {
    xclip -selection clipboard -t "${2:-UTF8_STRING}" -i "$1" >/dev/null 2>&1
    wait_until 3 clip_holds "$1" "${2:-UTF8_STRING}"
}

# clip_holds FILE [TARGET]: the clipboard's text (as TARGET), read by xclip, is FILE's bytes.
clip_holds() {
    timeout 15 xclip -selection clipboard -t "${2:-UTF8_STRING}" -o 2>/dev/null | cmp -s - "$1"
}

# clip_menu I ROW: pops up the menu of tab I by a right click and chooses ROW (0 to 3) with the
# pointer. Status 1 when the menu does not come up within 2 s.
clip_menu() {
    local x y
    click_tab "$1" 3
    wait_until 2 popup_menu "$APP_PID" "$WIN" || return 1
    read -r x y < <(menu_row_centre "$2" 4)
    click_at "$x" "$y"
}

# memo_is I TEXT: [clipmemo] memoI in the file is TEXT (as stored: plain text here).
memo_is() { [ "$(ini_get "$ini" clipmemo "memo$1")" == "$2" ]; }

# memo_missing I: the file has no key memoI.
memo_missing() { ! ini_get "$ini" clipmemo "memo$1" >/dev/null; }

# box_up TITLE: a window titled TITLE (a box or dialog) of the program is up.
box_up() { _window_titled_up "$1"; }

# wait_other_box TITLE: like wait_box, for a title the launcher window (WIN) itself has.
_other_box() {
    xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$1\$" 2>/dev/null | grep -vx "$WIN" | head -n1
}
_other_box_up() { [ -n "$(_other_box "$1")" ]; }
wait_other_box() {
    BOX=
    wait_until 5 _other_box_up "$1" || return 1
    BOX=$(_other_box "$1")
}

# memo_present I: the file has a key memoI (whatever its value).
memo_present() { ini_get "$ini" clipmemo "memo$1" >/dev/null; }
