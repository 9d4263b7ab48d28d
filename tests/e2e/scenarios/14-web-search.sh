# shellcheck shell=bash
# With the command function off (no [Setting] cmdenabled: off by default), Enter in the command box
# searches the web: the engine's address ([Setting] useSearchEngine; 3 is google) followed by the
# words percent-encoded as UTF-8 goes to the desktop's default handler for https addresses. A name
# from the command table is searched for too, not started. A left click on the search button
# searches for what the box holds.

# shellcheck source=tests/e2e/lib_desktop.sh
source "$E2E_SRC/tests/e2e/lib_desktop.sh"
begin_desktop_scenario
{
    printf '[Setting]\nfirststartup=0\nuseSearchEngine=3\n'
    printf '[Command]\ncmdcnt=1\n0cmd=recnote\n0flag=0\n0path=%s table\n' "$(recorder_bin)"
} >"$ini"
require "the recorder is the desktop's default handler for web addresses" \
    register_open_handler x-scheme-handler/https x-scheme-handler/http

start_program VOPAKI_RECORDER_DIR="$rec"
require "the launcher window appears" wait_window "$APP_PID" 20
require "the window slides out" box_out_with_focus "$WIN" "slide-out"
wy=$WY

# searched WHAT ADDRESS: the handler is started once, with ADDRESS.
searched() {
    local what=$1 address=$2
    if check "$what: the https handler is started" next_record "$rec"; then
        check_eq "$what: the handler that ran" "$(recorder_bin)" "$(record_get "$REC" .program)"
        check_eq "$what: the address" "[\"$address\"]" "$(record_get "$REC" '.args | tojson')"
    fi
    check "$what: nothing else is started" no_new_record "$rec" 0.5
}

# search_for WHAT WORDS ADDRESS: the box emptied, WORDS typed, then Enter.
search_for() {
    xdotool key ctrl+a BackSpace
    check "$1: the box is emptied first (ctrl+a, BackSpace)" wait_until 2 box_empty "$wy"
    check "$1: the typed words show in the box" type_in_box "$wy" "$2"
    xdotool key Return
    searched "$1" "$3"
}

google='https://www.google.com/search?q='
search_for "ASCII with + % & and blanks" 'C++ 100% a&b' "${google}C%2B%2B%20100%25%20a%26b"
search_for "Japanese" '日本語' "${google}%E6%97%A5%E6%9C%AC%E8%AA%9E"
search_for "a name from the command table" recnote "${google}recnote"

click_at $SEARCH_X $((wy + SEARCH_Y))
searched "a left click on the search button" "${google}recnote"
check "the launcher keeps running" alive "$APP_PID"
