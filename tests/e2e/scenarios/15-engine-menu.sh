# shellcheck shell=bash
# A right click on the search button pops up the menu of search engines: the eight that have a name
# (Yahoo JP, Infoseek JP, Goo, google, Goo 英和, Goo 和英, Goo 国語, Goo 新語; the four without one are
# left out), the one in use marked. Choosing one, with the keyboard or with the pointer, writes its
# number as [Setting] useSearchEngine at once, marks it, and the next search goes to its address
# (with its suffix, where it has one). Escape closes the menu and changes nothing.

# shellcheck source=tests/e2e/lib_desktop.sh
source "$E2E_SRC/tests/e2e/lib_desktop.sh"
begin_desktop_scenario
printf '[Setting]\nfirststartup=0\nuseSearchEngine=3\n' >"$ini"
require "the recorder is the desktop's default handler for web addresses" \
    register_open_handler x-scheme-handler/https x-scheme-handler/http

start_program VOPAKI_RECORDER_DIR="$rec"
require "the launcher window appears" wait_window "$APP_PID" 20
require "the window slides out" box_out_with_focus "$WIN" "slide-out"
wy=$WY
win=$WIN
rows=8
engine_is() { [ "$(ini_get "$ini" Setting useSearchEngine)" == "$1" ]; }

# open_menu WHAT: a right click on the search button pops up the menu (MENU, MX MY MW MH).
open_menu() {
    click_at $SEARCH_X $((wy + SEARCH_Y)) 3
    check "$1: a right click on the search button pops up a menu" wait_until 2 popup_menu "$APP_PID" "$win" &&
        log "$1: the menu is ${MW}x$MH at $MX,$MY"
}

# searches_with WHAT WORDS ADDRESS: WORDS typed into the emptied box and entered reach the https
# handler as ADDRESS.
searches_with() {
    xdotool key ctrl+a BackSpace
    check "$1: the box is emptied" wait_until 2 box_empty "$wy"
    check "$1: the typed words show in the box" type_in_box "$wy" "$2"
    xdotool key Return
    if check "$1: the https handler is started" next_record "$rec"; then
        check_eq "$1: the address" "[\"$3\"]" "$(record_get "$REC" '.args | tojson')"
    fi
}

# --- the keyboard: six rows down is Goo 和英, engine 9 ----------------------------------------
if open_menu "keyboard"; then
    check_eq "keyboard: the engine in use (google) is marked" 3 "$(menu_marked_row $rows)"
    screenshot menu-google
    for _ in 1 2 3 4 5 6; do
        xdotool key Down
        sleep 0.05
    done
    xdotool key Return
    check "keyboard: the menu closes" wait_until 2 no_popup "$APP_PID" "$win"
    check "keyboard: Goo 和英 chosen, [Setting] useSearchEngine=9 written" wait_until 2 engine_is 9
fi
check "the window stays out while the menu is used" window_x_is "$win" 0
searches_with "Goo 和英" '辞書 test' \
    'https://dictionary.goo.ne.jp/cgi-bin/dict_search.cgi?MT=%E8%BE%9E%E6%9B%B8%20test&sw=1'

# --- the pointer: a click on the first row is Yahoo JP, engine 0 -------------------------------
if open_menu "pointer"; then
    check_eq "pointer: the engine chosen before (Goo 和英, row 6) is marked now" 5 "$(menu_marked_row $rows)"
    read -r x y < <(menu_row_centre 0 $rows)
    click_at "$x" "$y"
    check "pointer: the menu closes" wait_until 2 no_popup "$APP_PID" "$win"
    check "pointer: Yahoo JP chosen, [Setting] useSearchEngine=0 written" wait_until 2 engine_is 0
fi
searches_with "Yahoo JP" 'a+b' 'https://search.yahoo.co.jp/bin/search?p=a%2Bb'

# --- Escape: nothing changes ---------------------------------------------------------------------
cp "$ini" "$T/before-escape.ini"
if open_menu "Escape"; then
    xdotool key Escape
    check "Escape: the menu closes" wait_until 2 no_popup "$APP_PID" "$win"
    check "Escape: the settings file is left alone" holds 0.5 cmp -s "$ini" "$T/before-escape.ini"
fi
searches_with "after Escape, still Yahoo JP" 'x' 'https://search.yahoo.co.jp/bin/search?p=x'
check "nothing else is started" no_new_record "$rec" 0.5
keep "$ini" settings-after.ini
check "the launcher keeps running" alive "$APP_PID"
