# shellcheck shell=bash
# A left press on one slot released over another exchanges the two: the grid shows them
# exchanged at once, a click then starts what was moved there, and both sections are written to
# the settings file straight away (the rest of the file untouched), so that the next start shows
# the new order. A drag onto an empty slot moves the slot there; a drag that starts on an empty
# slot changes nothing.

require "jq is installed (reads the recorder's JSON)" command -v jq
require "the recorder is built" test -x "$(recorder_bin)"
start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
rec=$T/records
mkdir -p "$rec" "$T/bin"
cp "$(recorder_bin)" "$T/bin/alpha"
cp "$(recorder_bin)" "$T/bin/beta"
red=c03030 blue=3040c0 green=30a040
make_icon "$T/red.xpm" $red
make_icon "$T/blue.xpm" $blue
make_icon "$T/green.xpm" $green

keys=(appPath appIconPath appToolTip appFlag appiconFlag appiconNum appExecutionOption appDefaultFolder
    appHPAddress appCmdLineOption)
{
    printf '[Setting]\nfirststartup=0\n; kept as it is\n'
    printf '[item_1]\nappPath=%s\nappIconPath=%s\nappToolTip=アルファ 一\nappFlag=1\nappiconFlag=0\n' \
        "$T/bin/alpha" "$T/red.xpm"
    printf 'appiconNum=0\nappExecutionOption=0\nappDefaultFolder=%s\nappHPAddress=\nappCmdLineOption=-a 1\n' "$T"
    printf '[item_4]\nappPath=%s\nappIconPath=%s\nappToolTip=ベータ 四\nappFlag=1\nappiconFlag=0\n' \
        "$T/bin/beta" "$T/blue.xpm"
    printf 'appiconNum=0\nappExecutionOption=1\nappDefaultFolder=%s\nappHPAddress=\nappCmdLineOption=-b "二 三"\n' \
        "$T/bin"
    printf '[item_9]\nappPath=%s\nappIconPath=%s\nappToolTip=ガンマ\nappFlag=1\n' "$T/bin/alpha" "$T/green.xpm"
    printf '[clipmemo]\nmemo0=メモ 零\n'
} >"$ini"
keep "$ini" settings-before.ini

# slot_values N: the ten keys of [item_N] as key=value lines.
slot_values() {
    local k
    for k in "${keys[@]}"; do printf '%s=%s\n' "$k" "$(ini_get "$ini" "item_$1" "$k")"; done
}
# the file without the sections of the slots named
other_lines() {
    awk -v drop="$1" 'BEGIN { split(drop, d, " "); for (i in d) skip["[item_" d[i] "]"] = 1 }
        /^\[/ { out = !($0 in skip) } out' "$ini"
}
alpha=$(slot_values 1)
beta=$(slot_values 4)
gamma=$(slot_values 9)

start_program VOPAKI_RECORDER_DIR="$rec"
require "the launcher window appears" wait_window "$APP_PID"
require "the window slides out" slide_out "$WIN"
wy=$WY
rest=$(other_lines "1 4 5") # taken once the start-up writes are done
# cell_xy SLOT: the screen position of the middle of SLOT's icon (the page not scrolled)
cell_xy() {
    local x y
    read -r x y < <(slot_cell_centre "$1")
    echo "$x $((wy + y))"
}
read -r s1x s1y < <(cell_xy 1)
read -r s4x s4y < <(cell_xy 4)
read -r s5x s5y < <(cell_xy 5)
read -r s6x s6y < <(cell_xy 6)
check_pixel "before: slot 1 shows its icon" "$s1x" "$s1y" $red
check_pixel "before: slot 4 shows its icon" "$s4x" "$s4y" $blue
empty_cell=$(pixel "$s5x" "$s5y")
check "an empty cell looks different from both icons" test "$empty_cell" != $red -a "$empty_cell" != $blue

# --- slot 1 onto slot 4 ---------------------------------------------------------------------
drag_from_to "$s1x" "$s1y" "$s4x" "$s4y"
check_pixel "1 -> 4: slot 1 shows slot 4's icon" "$s1x" "$s1y" $blue
check_pixel "1 -> 4: slot 4 shows slot 1's icon" "$s4x" "$s4y" $red
saved_14() { [ "$(slot_values 1)" == "$beta" ] && [ "$(slot_values 4)" == "$alpha" ]; }
check "1 -> 4: both sections written, exchanged" wait_until 2 saved_14
keep "$ini" settings-after-1-4.ini
[ "$(slot_values 1)" == "$beta" ] || log "[item_1] now: $(slot_values 1)"
[ "$(slot_values 4)" == "$alpha" ] || log "[item_4] now: $(slot_values 4)"
check_eq "1 -> 4: [item_9] untouched" "$gamma" "$(slot_values 9)"
check_eq "1 -> 4: the lines outside the two sections untouched" "$rest" "$(other_lines "1 4 5")"
check "1 -> 4: the drag started nothing" holds 0.5 _record_count_is "$rec" 0

click_at "$s1x" "$s1y"
if check "a click on slot 1 now starts slot 4's old program" wait_records "$rec" 1; then
    r=$(records_in "$rec" | head -n1)
    check_eq "the program started" "$T/bin/beta" "$(record_get "$r" .program)"
    check_eq "its arguments" '["-b","二 三"]' "$(record_get "$r" '.args | tojson')"
    check_eq "its folder" "$T/bin" "$(record_get "$r" .cwd)"
fi

# --- from an empty slot: nothing changes ------------------------------------------------------
cp "$ini" "$T/before-empty-drag.ini"
drag_from_to "$s6x" "$s6y" "$s1x" "$s1y"
check "empty 6 -> 1: the settings file is left alone" holds 1 cmp -s "$ini" "$T/before-empty-drag.ini"
check_pixel "empty 6 -> 1: slot 1 keeps its icon" "$s1x" "$s1y" $blue
check_pixel "empty 6 -> 1: slot 6 stays empty" "$s6x" "$s6y" "$empty_cell"

# --- onto an empty slot: the slot moves -------------------------------------------------------
drag_from_to "$s4x" "$s4y" "$s5x" "$s5y"
check_pixel "4 -> empty 5: slot 5 shows the icon" "$s5x" "$s5y" $red
check_pixel "4 -> empty 5: slot 4 is empty now" "$s4x" "$s4y" "$empty_cell"
moved_45() { [ "$(slot_values 5)" == "$alpha" ] && [ "$(ini_get "$ini" item_4 appFlag)" == 0 ]; }
check "4 -> empty 5: [item_5] holds the slot, [item_4] is written empty" wait_until 2 moved_45
check_eq "4 -> empty 5: [item_4] appPath" "" "$(ini_get "$ini" item_4 appPath)"
check_eq "4 -> empty 5: [item_1] untouched" "$beta" "$(slot_values 1)"
keep "$ini" settings-after.ini
stop_program "$APP_PID"

# --- the next start shows the new order -------------------------------------------------------
start_program VOPAKI_RECORDER_DIR="$rec"
require "restart: the launcher window appears" wait_window "$APP_PID"
require "restart: the window slides out" slide_out "$WIN"
check_pixel "restart: slot 1" "$s1x" "$s1y" $blue
check_pixel "restart: slot 4" "$s4x" "$s4y" "$empty_cell"
check_pixel "restart: slot 5" "$s5x" "$s5y" $red
