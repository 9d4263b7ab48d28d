# shellcheck shell=bash
# e2e-timeout: 180
# Files dragged from another program and dropped on the launcher's slots. An empty slot registers a
# dropped desktop entry's program and a dropped executable script (settings file, the icon on the
# screen, a click starts it); an application slot starts its program once per dropped file with the
# path intact; a folder slot moves (no "folderdropfilemode" key) or copies (mode 0) the file; the trash
# slot puts it into the desktop's trash; two programs on an empty slot and a drag that leaves without
# a drop register nothing.

# shellcheck source=tests/e2e/lib_desktop.sh
source "$E2E_SRC/tests/e2e/lib_desktop.sh"
# shellcheck source=tests/e2e/lib_drop.sh
source "$E2E_SRC/tests/e2e/lib_drop.sh"
begin_desktop_scenario
require "the drag source is built" test -x "$(drag_source_bin)"

files="$T/落とす ファイル"
dest="$T/行き先 フォルダ"
mkdir -p "$files" "$dest"
cp "$(recorder_bin)" "$files/rec prog"
printf '[Desktop Entry]\nType=Application\nName=Rec\nExec=%s --from-entry\n' "$(_exec_quoted "$files/rec prog")" \
    >"$files/記録.desktop"
printf '#!/bin/sh\nexec %q script-ran "$@"\n' "$(recorder_bin)" >"$files/run me.sh"
chmod +x "$files/run me.sh"
for f in "one file.txt" "二つ目 の.txt" three; do printf '%s\n' "$f" >"$files/$f"; done
printf 'moved\n' >"$files/動かす.txt"
printf 'trash\n' >"$files/捨てる.txt"

{
    printf '[Setting]\nfirststartup=0\n'
} >"$ini"
add_slot "$ini" 3 "appPath=$(recorder_bin)" appToolTip=記録 appFlag=1 "appDefaultFolder=$T"
add_slot "$ini" 4 "appPath=$dest" appToolTip=行き先 appFlag=2
add_slot "$ini" 5 appToolTip=ゴミ箱 appFlag=4

# _ini_is SECTION KEY VALUE: the settings file holds that value.
_ini_is() { [ "$(ini_get "$ini" "$1" "$2")" == "$3" ]; }

start_program VOPAKI_RECORDER_DIR="$rec"
require "the launcher window appears" wait_window "$APP_PID" 20
read_geometry "$WIN"
wy=$WY

# --- a desktop entry on the empty slot 1 --------------------------------------------------------
require "the window slides out" slide_out "$WIN"
screenshot slot1-before 4 $((wy + 4)) 32 32
pointer_to 600 100
check "the window hides" wait_until 3 window_x_is "$WIN" -177
read -r x y < <(slot_at 1)
if check "a desktop entry is dragged and dropped on slot 1" drag_files "$WIN" "$x" "$y" "$files/記録.desktop"; then
    check_eq "the drop is taken as a copy (the source deletes nothing)" copy "$DRAG_RESULT"
fi
check "slot 1 is saved as the entry's program" wait_until 3 _ini_is item_1 appPath "$files/rec prog"
check_eq "slot 1: an application" 1 "$(ini_get "$ini" item_1 appFlag)"
check_eq "slot 1: its tooltip is the program's name" "rec prog" "$(ini_get "$ini" item_1 appToolTip)"
check_eq "slot 1: its folder is the program's" "$files/" "$(ini_get "$ini" item_1 appDefaultFolder)"
sleep 0.3
screenshot slot1-after 4 $((wy + 4)) 32 32
check "slot 1's icon is on the screen" not cmp -s "$ART/slot1-before.png" "$ART/slot1-after.png"
screenshot after-desktop-entry
click_at "$x" "$y"
if check "a click on slot 1 starts the program" next_record "$rec"; then
    check_eq "slot 1 started its program" "$files/rec prog" "$(record_get "$REC" .program)"
fi

# --- an executable script on the empty slot 2 ---------------------------------------------------
read -r x y < <(slot_at 2)
check "a script is dropped on slot 2" drag_files "$WIN" "$x" "$y" "$files/run me.sh"
check "slot 2 is saved as the script" wait_until 3 _ini_is item_2 appPath "$files/run me.sh"
check_eq "slot 2: its tooltip" "run me" "$(ini_get "$ini" item_2 appToolTip)"
click_at "$x" "$y"
if check "a click on slot 2 runs the script" next_record "$rec"; then
    check_eq "the script ran" '["script-ran"]' "$(record_get "$REC" '.args | tojson')"
fi

# --- three files on the application slot 3 -------------------------------------------------------
read -r x y < <(slot_at 3)
check "three files are dropped on slot 3" drag_files "$WIN" "$x" "$y" \
    "$files/one file.txt" "$files/二つ目 の.txt" "$files/three"
_three_new() { [ "$(_unseen_records "$rec" | grep -c .)" -ge 3 ]; }
wait_until 5 _three_new
got=()
for r in $(_unseen_records "$rec"); do
    SEEN_RECORDS[$r]=1
    keep "$r"
    got+=("$(record_get "$r" '.args | tojson')")
done
check_eq "slot 3's program started once per file" 3 "${#got[@]}"
for f in "one file.txt" "二つ目 の.txt" three; do
    want=$(jq -cn --arg p "$files/$f" '[$p]')
    check "a start with \"$f\" as its one argument, intact" grep -qxF "$want" < <(printf '%s\n' "${got[@]}")
done

# --- the folder slot 4 without the mode key: a move -----------------------------------------------
read -r x y < <(slot_at 4)
check "a file is dropped on the folder slot" drag_files "$WIN" "$x" "$y" "$files/動かす.txt"
check "the file is moved into the folder" wait_until 3 test -f "$dest/動かす.txt"
check "the file is gone from where it was" not test -e "$files/動かす.txt"

# --- the trash slot 5 --------------------------------------------------------------------------
read -r x y < <(slot_at 5)
check "a file is dropped on the trash slot" drag_files "$WIN" "$x" "$y" "$files/捨てる.txt"
check "the file is in the desktop's trash" wait_until 3 test -f "$APP_DATA/Trash/files/捨てる.txt"
check "the trash knows where it came from" grep -qF "Path=" "$APP_DATA/Trash/info/捨てる.txt.trashinfo"
check "the file is gone from where it was" not test -e "$files/捨てる.txt"

# --- two programs on the empty slot 6, and a drag that leaves without a drop ------------------------
keep "$ini" settings-before-refusals.ini
read -r x y < <(slot_at 6)
check "two programs are dropped on slot 6" drag_files "$WIN" "$x" "$y" "$files/run me.sh" "$files/rec prog"
check "a drag of a program leaves the window without a drop" drag_files "$WIN" source source "$files/run me.sh"
check_eq "the drag that left was not taken" none "$DRAG_RESULT"
check "nothing was registered" holds 0.5 cmp -s "$ART/settings-before-refusals.ini" "$ini"
check "no program was started" no_new_record "$rec" 1
check "the window hides after the drag has gone" wait_until 3 window_x_is "$WIN" -177
stop_program "$APP_PID"

# --- mode 0: the folder slot copies ------------------------------------------------------------
printf 'copied\n' >"$files/写す.txt"
sed -i 's/^firststartup=0$/firststartup=0\nfolderdropfilemode=0/' "$ini"
start_program VOPAKI_RECORDER_DIR="$rec"
require "the launcher window appears again" wait_window "$APP_PID" 20
read -r x y < <(slot_at 4)
check "a file is dropped on the folder slot in copy mode" drag_files "$WIN" "$x" "$y" "$files/写す.txt"
check "the file is copied into the folder" wait_until 3 test -f "$dest/写す.txt"
check "the original stays" test -f "$files/写す.txt"
check_eq "the copy holds the same" copied "$(cat "$dest/写す.txt" 2>/dev/null)"
check "the program still runs" alive "$APP_PID"
