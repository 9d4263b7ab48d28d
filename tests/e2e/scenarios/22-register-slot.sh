# shellcheck shell=bash
# A left click on an empty slot opens the registration dialog, with the launcher out of sight while
# it is open. The program's path typed into the target box followed by Enter fills the rest from it
# (tooltip, working folder, icon); 登録 writes the slot, the launcher comes back with the slot's
# icon drawn, and a click on the slot starts the program.

require "jq is installed (reads the recorder's JSON)" command -v jq
require "the recorder is built" test -x "$(recorder_bin)"
require "screenshots can be taken" have_screenshot
start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
rec=$T/records
tools=$T/tools
mkdir -p "$rec" "$tools"
cp "$(recorder_bin)" "$tools/recorder"
printf '[Setting]\nfirststartup=0\n' >"$ini"

start_program VOPAKI_RECORDER_DIR="$rec" QT_QPA_PLATFORM=xcb
require "the launcher window appears" wait_window "$APP_PID"
launcher=$WIN
require "the window slides out" slide_out "$launcher"
wy=$WY
read -r sx sy < <(slot_cell_centre 3)

# The cell of slot 3 as the empty grid draws it (a few points across the icon's square).
cell_pixels() {
    local pts=() dx dy
    for dy in -12 -6 0 6 12; do
        for dx in -12 -6 0 6 12; do pts+=($((sx + dx)) $((wy + sy + dy))); done
    done
    "$E2E_TOOLS/screenshot" --pixel "${pts[@]}" | awk '{print $3}' | paste -sd' '
}
empty_cell=$(cell_pixels)

title='vopakidock アイコン登録・変更'
dialog_window() { xdotool search --all --pid "$APP_PID" --onlyvisible --name "^$title\$" 2>/dev/null | head -n1; }
dialog_shown() { DIALOG=$(dialog_window) && [ -n "$DIALOG" ]; }
launcher_hidden() { ! window_viewable "$launcher"; }

click_at "$sx" $((wy + sy))
require "a click on the empty slot 3 opens the dialog titled '$title'" wait_until 5 dialog_shown
check "the launcher is out of sight while the dialog is open" wait_until 2 launcher_hidden
read_geometry "$DIALOG"
dx=$WX dy=$WY
check_eq "the dialog's size (6885 x 5445 twips)" "459x363" "${WW}x$WH"
screenshot dialog-opened

# Text1 lies at (184, 48) in the dialog, 226 x 18; 登録 at (312, 312), 65 x 33.
click_at $((dx + 290)) $((dy + 57))
xdotool type --delay 30 -- "$tools/recorder"
xdotool key Return
sleep 0.3
screenshot dialog-filled
click_at $((dx + 344)) $((dy + 328))

dialog_gone() { [ -z "$(dialog_window)" ]; }
check "登録 closes the dialog" wait_until 5 dialog_gone
check "the program keeps running after the dialog closed" holds 1 alive "$APP_PID"
check "the launcher window is back" wait_until 3 window_viewable "$launcher"
keep "$ini" settings-after.ini
check_eq "appPath" "$tools/recorder" "$(ini_get "$ini" item_3 appPath)"
check_eq "appToolTip: the program's name" recorder "$(ini_get "$ini" item_3 appToolTip)"
check_eq "appDefaultFolder: the program's folder" "$tools/" "$(ini_get "$ini" item_3 appDefaultFolder)"
check_eq "appIconPath: the program itself" "$tools/recorder" "$(ini_get "$ini" item_3 appIconPath)"
check_eq "appFlag" 1 "$(ini_get "$ini" item_3 appFlag)"
check_eq "appiconNum" 0 "$(ini_get "$ini" item_3 appiconNum)"
check_eq "appExecutionOption" 0 "$(ini_get "$ini" item_3 appExecutionOption)"

require "the window slides out again" slide_out "$launcher"
wy=$WY
screenshot registered
check "slot 3 now shows an icon" not test "$(cell_pixels)" == "$empty_cell"

click_at "$sx" $((wy + sy))
if check "a click on slot 3 starts the registered program" wait_records "$rec" 1; then
    r=$(records_in "$rec" | head -n1)
    keep "$r" slot3-record.json
    check_eq "started program" "$tools/recorder" "$(record_get "$r" .program)"
    check_eq "in its folder" "$tools" "$(record_get "$r" .cwd)"
fi
check "no second dialog opened" not dialog_shown
check "the launcher keeps running" alive "$APP_PID"

# --- the shortcut button and another program's menu entry of the same name -------------------------
# The tooltip "recorder" names an entry some other program put in the menu. The button asks before it
# touches it; Escape (キャンセル) leaves it byte for byte. Looked at at twice the scale too.
apps=$APP_DATA/applications
mkdir -p "$apps"
printf '[Desktop Entry]\nType=Application\nName=Viewer\nExec=/usr/bin/viewer %%f\nMimeType=image/png;\nNoDisplay=true\n' \
    >"$apps/recorder.desktop"
cp "$apps/recorder.desktop" "$T/theirs.desktop"
shortcut_question() {
    local scale=$1 tag=$1x
    read -r sx sy < <(slot_cell_centre 5)
    click_at $((sx * scale)) $((wy + sy * scale))
    require "$tag: a click on the empty slot 5 opens the dialog" wait_until 5 dialog_shown
    read_geometry "$DIALOG"
    dx=$WX dy=$WY
    # Text1 at (184, 48) and 226 x 18; Command8 at (160, 256) and 241 x 25, in the dialog at scale 1.
    click_at $((dx + 290 * scale)) $((dy + 57 * scale))
    xdotool type --delay 20 -- "$tools/recorder"
    xdotool key Return
    sleep 0.3
    click_at $((dx + 280 * scale)) $((dy + 268 * scale))
    if check "$tag: the name is taken: the question comes up" wait_box 'vopakidock - 確認'; then
        screenshot "shortcut-name-taken-$tag"
        dismiss "$BOX" Escape
        check "$tag: the question closes" wait_until 3 window_gone "$BOX"
    fi
    check "$tag: Escape leaves the other entry as it was" cmp -s "$apps/recorder.desktop" "$T/theirs.desktop"
    check "$tag: and writes nothing beside it" not test -e "$apps/recorder-2.desktop"
    xdotool key Escape # the dialog closes as キャンセル does
    check "$tag: the dialog closes" wait_until 5 dialog_gone
}
require "the window slides out" slide_out "$launcher"
wy=$WY
shortcut_question 1
stop_program "$APP_PID"
start_program VOPAKI_RECORDER_DIR="$rec" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2
# shellcheck disable=SC2034 # read by wait_window: the launcher at this scale
LAUNCHER_SIZE=360x552
require "at scale 2: the launcher window appears" wait_window "$APP_PID"
launcher=$WIN
read_geometry "$launcher"
pointer_to 1 $((WY + 500))
require "at scale 2: the window slides out" wait_until 3 window_x_is "$launcher" 0
wy=$WY
shortcut_question 2
