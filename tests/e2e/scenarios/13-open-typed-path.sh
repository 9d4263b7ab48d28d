# shellcheck shell=bash
# With the command function on, what is typed into the command box goes to the desktop first: a
# folder's path opens the folder with the desktop's default handler for folders, a document's path
# opens it with the handler for its type, an address with the handler for its scheme, and a bare
# name that is no program on PATH is tried as "/" + name; each opens once, and the window hides.
# Typed text never names a file in the launcher's working folder: a bare name is the program on
# PATH, "~/" the home folder, and another relative path starts nothing.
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

# The launcher is started from a folder that holds programs named like the ones typed below.
work=$T/work
mkdir -p "$work/sub" "$T/bin"
for f in e2etool tool.sh sub/tool; do cp "$(recorder_bin)" "$work/$f"; done
cp "$(recorder_bin)" "$T/bin/e2etool"
cp "$(recorder_bin)" "$APP_HOME/hometool"
cd "$work" || exit 1
start_program VOPAKI_RECORDER_DIR="$rec" PATH="$T/bin:/usr/local/bin:/usr/bin:/bin"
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

# starts WHAT TEXT PROGRAM: TEXT typed and entered starts PROGRAM, once, and the window hides.
starts() {
    local what=$1 text=$2 program=$3
    box_out_with_focus "$WIN" "$what" || {
        fail "$what: the window does not slide out"
        return
    }
    check "$what: the typed text shows in the box" type_in_box "$WY" "$text"
    xdotool key Return
    if check "$what: a program is started" next_record "$rec"; then
        check_eq "$what: the program" "$program" "$(record_get "$REC" .program)"
    fi
    check "$what: the window hides" wait_until 3 window_x_is "$WIN" -177
    check "$what: nothing else is started" no_new_record "$rec" 0.5
}

# starts_nothing TEXT: TEXT typed and entered starts nothing; the box is emptied for the next one.
starts_nothing() {
    local text=$1
    box_out_with_focus "$WIN" "$text" || {
        fail "$text: the window does not slide out"
        return
    }
    check "$text: the typed text shows in the box" type_in_box "$WY" "$text"
    xdotool key Return
    check "$text: nothing is started (not the file of that name in the working folder)" no_new_record "$rec" 1
    box_empty "$WY" || xdotool key ctrl+a BackSpace
    wait_until 2 box_empty "$WY" || log "$text: the box is not empty"
}

starts_nothing tool.sh
starts_nothing sub/tool
starts "a bare name: the program on PATH, not the file in the working folder" e2etool "$T/bin/e2etool"
# shellcheck disable=SC2088 # the tilde is typed, not expanded here
starts 'a path from "~/": in the home folder' '~/hometool' "$APP_HOME/hometool"
check "the launcher keeps running" alive "$APP_PID"
