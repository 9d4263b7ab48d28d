# shellcheck shell=bash
# A left press and release over the same slot starts what it holds: an application slot runs its
# program with the command-line options split like a shell would (blanks, quotes, Japanese text),
# in its folder (the program's own folder when none is set), with the launcher's environment less
# the variables meant for the launcher alone. A press that ends off the grid starts nothing, and
# what is started does not linger as a child of the launcher.
#
# The program started is the recorder, which writes down how it was started and ends.

require "jq is installed (reads the recorder's JSON)" command -v jq
require "the recorder is built" test -x "$(recorder_bin)"
start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
rec=$T/records
apps="$T/アプリ と ツール"
work="$T/作業 フォルダ"
mkdir -p "$rec" "$apps" "$work"
cp "$(recorder_bin)" "$apps/rec order"
make_icon "$T/a.xpm" 2080c0
make_icon "$T/b.xpm" c08020

printf '[Setting]\nfirststartup=0\n' >"$ini"
options='--name  "二重 引用符"   '\''single "inner" quoted'\'' 日本語 "" end'
add_slot "$ini" 1 "appPath=$apps/rec order" "appIconPath=$T/a.xpm" "appToolTip=記録 その一" appFlag=1 \
    appiconFlag=0 appiconNum=0 appExecutionOption=0 "appDefaultFolder=$work" appHPAddress= \
    "appCmdLineOption=$options"
add_slot "$ini" 2 "appPath=$apps/rec order" "appIconPath=$T/b.xpm" "appToolTip=記録 その二" appFlag=1
keep "$ini" settings-before.ini

start_program VOPAKI_RECORDER_DIR="$rec" QT_QPA_PLATFORM=xcb
require "the launcher window appears" wait_window "$APP_PID"
require "the window slides out" slide_out "$WIN"
wy=$WY
check_pixel "slot 1's icon is drawn" 20 $((wy + 20)) 2080c0
check_pixel "slot 2's icon is drawn" 54 $((wy + 20)) c08020

read -r x1 y1 < <(slot_cell_centre 1)
read -r x2 y2 < <(slot_cell_centre 2)

# Pressed on slot 1, released beside the grid: nothing starts.
drag_from_to "$x1" $((wy + y1)) 120 $((wy + 150)) 3
check "a press on slot 1 released off the grid starts nothing" holds 1 _record_count_is "$rec" 0

click_at "$x1" $((wy + y1))
if check "a click on slot 1 starts its program" wait_records "$rec" 1; then
    r=$(records_in "$rec" | head -n1)
    first=$r
    keep "$r" slot1-record.json
    check_eq "slot 1: program" "$apps/rec order" "$(record_get "$r" .program)"
    expected=$(jq -c . <<<'["--name","二重 引用符","single \"inner\" quoted","日本語","","end"]')
    check_eq "slot 1: arguments, split like a shell" "$expected" "$(record_get "$r" '.args | tojson')"
    check_eq "slot 1: working folder (appDefaultFolder)" "$work" "$(record_get "$r" .cwd)"
    check_eq "slot 1: the launcher's environment is passed on (VOPAKI_RECORDER_DIR)" "$rec" \
        "$(record_get "$r" .env.VOPAKI_RECORDER_DIR)"
    check_eq "slot 1: the launcher's environment is passed on (HOME)" "$APP_HOME" "$(record_get "$r" .env.HOME)"
    check_eq "slot 1: QT_QPA_PLATFORM is not passed on" false "$(record_get "$r" '.env | has("QT_QPA_PLATFORM")')"
fi

click_at "$x2" $((wy + y2))
if check "a click on slot 2 starts its program" wait_records "$rec" 2; then
    r=$(records_in "$rec" | grep -vxF "${first:-}" | head -n1)
    keep "$r" slot2-record.json
    check_eq "slot 2: no options, no arguments" "[]" "$(record_get "$r" '.args | tojson')"
    check_eq "slot 2: no folder set: runs in the program's folder" "$apps" "$(record_get "$r" .cwd)"
fi

# no child of the launcher is a zombie (state Z in /proc/PID/stat; the name before it may hold blanks)
no_zombie_children() {
    cat /proc/[0-9]*/stat 2>/dev/null | awk -v p="$APP_PID" '{ sub(/^.*\) /, "") } $1 == "Z" && $2 == p { z = 1 } END { exit z }'
}
check "the programs started leave no zombie behind in the launcher" wait_until 3 no_zombie_children
check "the launcher keeps running" alive "$APP_PID"
check "its window is still out" window_x_is "$WIN" 0
