# shellcheck shell=bash
# The slot menu on a right press over a slot and the settings button's menu on a right release over
# the button, driven by the pointer and the keys. "登録・変更" opens the registration dialog for the
# slot. "登録削除" asks first: No keeps the slot; Yes empties
# it on the screen and in the settings file (the section line stays) and it stays empty after a
# restart. The menus close by Escape and by a click elsewhere, and the program goes on.

start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
make_icon "$T/a.xpm" 2080c0
printf '[Setting]\nfirststartup=0\n' >"$ini"
add_slot "$ini" 1 "appPath=/bin/true" "appIconPath=$T/a.xpm" appToolTip=一番 appFlag=1 appiconFlag=1 appiconNum=0
add_slot "$ini" 2 "appPath=/bin/true" "appIconPath=$T/a.xpm" appToolTip=二番 appFlag=1

# popup_up: a menu of the program is on the screen (an override-redirect window other than the
# launcher).
popup_up() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$APP_PID" --name '.*' 2>/dev/null); do
        [ "$w" == "$WIN" ] && continue
        read_geometry "$w" && [ "$WOR" == yes ] && [ "$WW" -gt 60 ] && return 0
    done
    return 1
}

start_program
require "the launcher window appears" wait_window "$APP_PID" 20
require "the window slides out" slide_out "$WIN"
wy=$WY
read -r x1 y1 < <(slot_cell_centre 1)
check_pixel "slot 1's icon is drawn" "$x1" $((wy + y1)) 2080c0

# A right press on slot 1: the menu; Escape closes it.
click_at "$x1" $((wy + y1)) 3
if check "a right press on slot 1 pops the slot menu" wait_until 3 popup_up; then
    screenshot slot-menu
    xdotool key Escape
    check "Escape closes the menu" wait_until 3 not popup_up
fi
check "the program still runs" alive "$APP_PID"

# The first item (登録・変更): the registration dialog for the slot; the launcher is out of sight
# until it closes.
click_at "$x1" $((wy + y1)) 3
check "the slot menu pops up for 登録・変更" wait_until 3 popup_up
xdotool key Down Return
if check "登録・変更 opens the registration dialog" wait_box "vopakidock アイコン登録・変更"; then
    screenshot registration-from-menu
    check "the launcher is out of sight" wait_until 2 window_gone "$WIN"
    xdotool key Escape
    check "the dialog closes" wait_until 3 window_gone "$BOX"
    check "the launcher is back" wait_until 3 window_viewable "$WIN"
fi
check_eq "cancelled: slot 1 unchanged" 1 "$(ini_get "$ini" item_1 appFlag)"
slide_out "$WIN"

# The second item (登録削除), answered No.
click_at "$x1" $((wy + y1)) 3
check "the slot menu pops up again" wait_until 3 popup_up
xdotool key Down Down Return
if check "登録削除 asks first" wait_box 登録削除の確認; then
    screenshot delete-question
    xdotool key Escape
    check "the question closes" wait_until 3 window_gone "$BOX"
fi
check_eq "No keeps the slot in the file" 1 "$(ini_get "$ini" item_1 appFlag)"
check_pixel "No keeps its icon" "$x1" $((wy + y1)) 2080c0

# Answered Yes.
slide_out "$WIN"
click_at "$x1" $((wy + y1)) 3
check "the slot menu pops up once more" wait_until 3 popup_up
xdotool key Down Down Return
if check "the question shows again" wait_box 登録削除の確認; then
    xdotool key Return
    check "the question closes" wait_until 3 window_gone "$BOX"
fi
check "Yes removes the slot's keys from the file" wait_until 3 not ini_get "$ini" item_1 appFlag
check "the section line stays" grep -qx '\[item_1\]' "$ini"
check_eq "slot 2 is untouched" 1 "$(ini_get "$ini" item_2 appFlag)"
slide_out "$WIN"
check "slot 1 shows as empty" wait_until 2 not _pixel_is "$x1" $((wy + y1)) 2080c0

# The settings button's menu on a right click; a click elsewhere closes it.
click_at 11 $((wy + 265)) 3
if check "a right click on the settings button pops its menu" wait_until 3 popup_up; then
    screenshot settings-menu
    click_at 700 100
    check "a click elsewhere closes it" wait_until 3 not popup_up
fi
goes_on_after "the menus"

stop_program "$APP_PID"
start_program
require "the launcher window appears after a restart" wait_window "$APP_PID" 20
require "the window slides out" slide_out "$WIN"
check "slot 1 stays empty after a restart" holds 1 not _pixel_is "$x1" $((wy + y1)) 2080c0
check_pixel "slot 2 keeps its icon" 54 $((wy + 20)) 2080c0
