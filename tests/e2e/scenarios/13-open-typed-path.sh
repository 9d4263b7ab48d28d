# shellcheck shell=bash
# With the command function on, what is typed into the command box goes to the desktop first: a
# folder's path opens the folder with the desktop's default handler for folders, a document's path
# opens it with the handler for its type, an address with the handler for its scheme, and a bare
# name that is no program on PATH is tried as "/" + name; each opens once, and the window hides.
# The recorder is made that handler through xdg-mime, the way a user's desktop would be set up.

# shellcheck source=tests/e2e/lib_desktop.sh
source "$E2E_SRC/tests/e2e/lib_desktop.sh"
begin_desktop_scenario
folder="$T/開く フォルダ"
doc="$T/メモ 一.txt"
mkdir -p "$folder"
printf 'ただのテキスト\n' >"$doc"
printf '[Setting]\nfirststartup=0\ncmdenabled=True\n' >"$ini"
require "the recorder is the desktop's default handler for folders, text and web addresses" \
    register_open_handler inode/directory text/plain x-scheme-handler/https x-scheme-handler/http

start_program VOPAKI_RECORDER_DIR="$rec"
require "the launcher window appears" wait_window "$APP_PID" 20
# The desktop's file types and default applications come in when something is first opened.
gio_loaded() { grep -q '/libgio-2\.0\.so' "/proc/$APP_PID/maps"; }
check "the file-type library is not loaded at start-up" not gio_loaded

# opens WHAT TEXT EXPECTED: TEXT typed and entered reaches the handler as EXPECTED (a file:// address
# counts as the path it names), once, and the window hides.
opens() {
    local what=$1 text=$2 expected=$3 arg
    box_out_with_focus "$WIN" "$what" || {
        fail "$what: the window does not slide out"
        return
    }
    check "$what: the typed text shows in the box" type_in_box "$WY" "$text"
    xdotool key Return
    if check "$what: the handler is started" next_record "$rec"; then
        check_eq "$what: the handler that ran" "$(recorder_bin)" "$(record_get "$REC" .program)"
        check_eq "$what: with one argument" 1 "$(record_get "$REC" '.args | length')"
        arg=$(record_get "$REC" '.args[0]')
        [[ $arg == file://* ]] && log "$what: the handler got the address $arg"
        check_eq "$what: the argument names it" "$expected" "$(local_path "$arg")"
    fi
    check "$what: the window hides" wait_until 3 window_x_is "$WIN" -177
    check "$what: nothing else is started" no_new_record "$rec" 0.5
}

opens "a folder" "$folder" "$folder"
check "a folder opened: the file-type library is loaded" gio_loaded
opens "a document" "$doc" "$doc"
opens 'a bare name: the folder of that name under "/"' etc /etc
opens "an address" 'https://example.org/a/b?q=x%20y&n=1' 'https://example.org/a/b?q=x%20y&n=1'
check "the launcher keeps running" alive "$APP_PID"
