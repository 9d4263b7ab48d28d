# shellcheck shell=bash
# e2e-timeout: 60
# What other programs do to the launcher's windows. A box or dialog asked to close through the X
# server (WM_DELETE_WINDOW, as a window manager's close button does) or destroyed by another client
# (xdotool windowclose) is closed as by Escape (the registration dialog as by キャンセル), and the
# launcher goes on; so it does when a program it started crashes. The launcher window itself closed either way, and SIGTERM (also while a box
# is open), SIGINT and SIGHUP, end the program as its quit button does: status 0, no window left.
# A killed X connection ends it too. None of them changes the settings file, and the next start
# works.

# shellcheck source=tests/e2e/lib_desktop.sh
source "$E2E_SRC/tests/e2e/lib_desktop.sh"
begin_desktop_scenario
require "the window-close helper is built" test -x "$E2E_TOOLS/wmdelete"
printf '[Setting]\nfirststartup=0\n' >"$ini"
add_slot "$ini" 1 "appPath=$T/gone-program" appToolTip=program appFlag=1
add_slot "$ini" 2 appPath=/bin/sh appToolTip=crash appFlag=1 "appCmdLineOption=-c 'touch \"$T/crashed\"; kill -SEGV \$\$'"

launcher_up() {
    start_program
    require "$1: the launcher window appears" wait_window "$APP_PID" 20
    require "$1: the window slides out" slide_out "$WIN"
    wy=$WY
    keep "$ini" "settings-$APP_RUNS.ini"
}

# slot_box: a click on slot 1 raises the box of its missing program; BOX is its id.
slot_box() {
    local x y
    read -r x y < <(slot_cell_centre 1)
    click_at "$x" $((wy + y))
    wait_box 警告
}

# ends_properly WHAT: the program ends with status 0, its windows gone, the settings file as it was.
ends_properly() {
    local what=$1 status
    if check "$what: the program ends" wait_until 5 not alive "$APP_PID"; then
        wait "$APP_PID"
        status=$?
        check_eq "$what: exit status" "${2:-0}" $status
        check_eq "$what: no launcher window left" "" "$(launcher_windows)"
    fi
    check "$what: the settings file is as it was" cmp -s "$ART/settings-$APP_RUNS.ini" "$ini"
}

launcher_up "boxes"
for how in wm-delete destroy; do
    what="the missing-target box, closed by $how"
    if check "$what: the box shows" slot_box; then
        if [ $how == wm-delete ]; then "$E2E_TOOLS/wmdelete" "$BOX"; else xdotool windowclose "$BOX"; fi
        check "$what: the box is gone" wait_until 3 window_gone "$BOX"
    fi
    goes_on_after "$what"
done
what="the file dialog, destroyed"
click_at 27 $((wy + 265))
if check "$what: the dialog shows" wait_box "vopakidock - ファイルを開く"; then
    xdotool windowclose "$BOX"
    check "$what: the dialog is gone" wait_until 3 window_gone "$BOX"
fi
goes_on_after "$what"

# The registration dialog (slot 3 is empty): closed as by キャンセル, the launcher back, nothing written.
for how in wm-delete destroy; do
    what="the registration dialog, closed by $how"
    read -r x y < <(slot_cell_centre 3)
    click_at "$x" $((wy + y))
    if check "$what: the dialog shows" wait_box "vopakidock アイコン登録・変更"; then
        if [ $how == wm-delete ]; then "$E2E_TOOLS/wmdelete" "$BOX"; else xdotool windowclose "$BOX"; fi
        check "$what: the dialog is gone" wait_until 3 window_gone "$BOX"
        check "$what: the launcher is back" wait_until 3 window_viewable "$WIN"
    fi
    goes_on_after "$what"
done
check "the registration dialog closed from outside wrote nothing" cmp -s "$ART/settings-$APP_RUNS.ini" "$ini"

read -r x y < <(slot_cell_centre 2)
click_at "$x" $((wy + y))
check "a started program crashes" wait_until 3 test -e "$T/crashed"
goes_on_after "a started program crashed"

"$E2E_TOOLS/wmdelete" "$WIN"
ends_properly "the launcher window closed through the X server (WM_DELETE_WINDOW)"

launcher_up "destroyed"
xdotool windowclose "$WIN"
ends_properly "the launcher window destroyed by another client"

launcher_up "SIGTERM with a box open"
check "a box is open" slot_box
kill -TERM "$APP_PID"
ends_properly "SIGTERM while a box is open"

for sig in INT HUP; do
    launcher_up "SIG$sig"
    kill "-$sig" "$APP_PID"
    ends_properly "SIG$sig"
done

launcher_up "X connection killed"
check "a box is open" slot_box
xdotool windowkill "$BOX" 2>/dev/null
check "the X connection killed: the program ends" wait_until 5 not alive "$APP_PID"
check "the X connection killed: the settings file is as it was" cmp -s "$ART/settings-$APP_RUNS.ini" "$ini"
launcher_up "the next start"
stop_program "$APP_PID"
