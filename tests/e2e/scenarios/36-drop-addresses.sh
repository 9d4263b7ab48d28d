# shellcheck shell=bash
# e2e-timeout: 300
# Address lists that name something else than they seem, dragged from another program as raw
# text/uri-list bytes, and folders dropped on folders of their name. A %00 inside one address, a
# relative address, an address of another host and a name that is not UTF-8 (its U+FFFD look-alike
# beside it) are refused with the box 警告, whatever slot they land on: nothing is trashed, deleted,
# moved, copied or started. A desktop entry whose Exec is relative registers nothing. A folder dropped
# on its namesake is merged after はい, in move and in copy mode, keeping what only the destination
# held; a file dropped on a folder of its name is refused. Afterwards every file nobody dragged is
# unchanged (checksums) and the trash holds only what was dragged onto the trash slot.

# shellcheck source=tests/e2e/lib_desktop.sh
source "$E2E_SRC/tests/e2e/lib_desktop.sh"
# shellcheck source=tests/e2e/lib_drop.sh
source "$E2E_SRC/tests/e2e/lib_drop.sh"
begin_desktop_scenario
require "the drag source is built" test -x "$(drag_source_bin)"

data="$T/data"
dest="$T/dest"
cwd="$T/working folder"
mkdir -p "$data/victim" "$data/box" "$dest/box" "$dest/plain" "$cwd"
printf 'harmless\n' >"$data/harmless.txt"
printf 'important\n' >"$data/victim/important.txt"
printf 'in the working folder\n' >"$cwd/cwdfile.txt"
cp "$(recorder_bin)" "$cwd/cwdprog"
printf '[Desktop Entry]\nType=Application\nName=Rel\nExec=./cwdprog\n' >"$data/relative.desktop"
bad="$data/bad"$'\xff'"name.txt"
twin="$data/bad"$'\xef\xbf\xbd'"name.txt"
printf 'not utf-8\n' >"$bad"
printf 'the look-alike\n' >"$twin"
printf 'new\n' >"$data/box/new.txt"
printf 'new same\n' >"$data/box/same.txt"
printf 'old\n' >"$dest/box/old.txt"
printf 'old same\n' >"$dest/box/same.txt"
printf 'a file\n' >"$data/plain"
printf 'keep\n' >"$dest/plain/keep.txt"
printf 'trash me\n' >"$data/trash me.txt"

# What nobody drags, or drags only in refused lists.
sha256sum "$data/harmless.txt" "$data/victim/important.txt" "$cwd/cwdfile.txt" "$cwd/cwdprog" \
    "$bad" "$twin" "$dest/box/old.txt" "$dest/plain/keep.txt" "$data/plain" "$data/relative.desktop" \
    >"$T/bystanders.sha256"
keep "$T/bystanders.sha256"
_bystanders_unchanged() { sha256sum --quiet -c "$T/bystanders.sha256"; }

# file_address PATH: a file:// address of PATH (UTF-8), every byte but the unreserved ones escaped.
file_address() { printf 'file://%s' "$(jq -rn --arg p "$1" '$p | @uri' | sed 's|%2F|/|g')"; }

# uri_list NAME LINE...: a file holding the lines as a text/uri-list (CRLF ends); its path is printed.
uri_list() {
    local f=$T/$1.uri-list
    shift
    printf '%s\r\n' "$@" >"$f"
    keep "$f"
    echo "$f"
}

nul_list=$(uri_list nul "$(file_address "$data/harmless.txt")%00$(file_address "$data/victim/important.txt" | cut -c8-)")
relative_list=$(uri_list relative "file:cwdfile.txt")
other_host_list=$(uri_list other-host "file://otherhost$(file_address "$cwd/cwdfile.txt" | cut -c8-)")
escaped_bad_list=$(uri_list escaped-bad "$(file_address "$data")/bad%FFname.txt")
raw_bad_list=$(uri_list raw-bad "$(file_address "$data")/bad"$'\xff'"name.txt")

printf '[Setting]\nfirststartup=0\n' >"$ini"
add_slot "$ini" 3 "appPath=$(recorder_bin)" appToolTip=記録 appFlag=1 "appDefaultFolder=$T"
add_slot "$ini" 4 "appPath=$dest" appToolTip=行き先 appFlag=2
add_slot "$ini" 5 appToolTip=ゴミ箱 appFlag=4
add_slot "$ini" 6 appToolTip=完全削除 appFlag=5

# names_in DIR: the names in the folder, sorted, on one line.
names_in() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null | LC_ALL=C sort | paste -sd' '; }
_question_up() { _window_titled_up "vopakidock - 確認"; }

# A working folder of its own: a relative name must not reach what lies there.
cd "$cwd" || exit 1
start_program VOPAKI_RECORDER_DIR="$rec"
require "the launcher window appears" wait_window "$APP_PID" 20
read_geometry "$WIN"
wy=$WY

# _refused WHAT SLOT DRAG-ARGUMENT...: the drop on the slot is refused with the box 警告, which Enter
# closes, and no question follows.
_refused() {
    local what=$1 slot=$2 x y
    shift 2
    read -r x y < <(slot_at "$slot")
    check "$what: dragged and dropped" drag_files "$WIN" "$x" "$y" "$@"
    if check "$what: the box 警告 shows" wait_box 警告; then
        [ -n "${SHOT:-}" ] && screenshot "$SHOT" && SHOT=
        dismiss "$BOX" Return
        check "$what: the box closes" wait_until 3 window_gone "$BOX"
    fi
    check "$what: no question follows" holds 0.5 not _question_up
}

# --- one address with %00 in it, on every kind of slot ---------------------------------------------
SHOT=nul-refused
for slot in 5 6 4 3; do
    _refused "a %00 address on slot $slot" "$slot" --uri-list "$nul_list"
    check "a %00 address on slot $slot: the source is not asked to delete what it offered" \
        test "$DRAG_RESULT" != move
done
check "after the %00 drops: nothing was started" no_new_record "$rec" 0.5

# --- relative and other hosts' addresses ----------------------------------------------------------
_refused "a relative address on the delete-for-good slot" 6 --uri-list "$relative_list"
_refused "a relative address on the folder slot" 4 --uri-list "$relative_list"
_refused "another host's address on the delete-for-good slot" 6 --uri-list "$other_host_list"

# --- a name that is not UTF-8, escaped and raw, with its look-alike beside it ----------------------
_refused "a name not in UTF-8 on the delete-for-good slot" 6 --uri-list "$escaped_bad_list"
_refused "a name not in UTF-8 on the program slot" 3 --uri-list "$escaped_bad_list"
_refused "a raw name not in UTF-8 on the trash slot" 5 --uri-list "$raw_bad_list"
check "after the refused names: nothing was started" no_new_record "$rec" 0.5

# --- a desktop entry whose Exec is relative registers nothing ----------------------------------------
read -r x y < <(slot_at 1)
check "a desktop entry with a relative Exec is dropped on the empty slot 1" drag_files "$WIN" "$x" "$y" \
    "$data/relative.desktop"
check "slot 1 stays empty" holds 0.5 not grep -q '^\[item_1\]' "$ini"

# --- move mode: a file on a folder of its name is refused; a folder on its namesake is merged -------
_refused "a file on a folder of its name" 4 "$data/plain"
check_eq "the file is not taken into the folder" "keep.txt" "$(names_in "$dest/plain")"
read -r x y < <(slot_at 4)
check "a folder is dropped on the folder slot that holds its namesake" drag_files "$WIN" "$x" "$y" "$data/box"
if check "the clashing file is asked about" wait_box "vopakidock - 確認"; then
    screenshot merge-question
    xdotool key y # はい(Y)
    check "the question closes" wait_until 3 window_gone "$BOX"
fi
check "the new file is moved in" wait_until 3 test -f "$dest/box/new.txt"
check_eq "the clashing file is the dropped one" "new same" "$(cat "$dest/box/same.txt")"
check_eq "what only the destination held is kept" old "$(cat "$dest/box/old.txt")"
check "the moved folder is gone from where it was" wait_until 3 not test -e "$data/box"

# --- the trash slot takes what is dragged onto it -------------------------------------------------
read -r x y < <(slot_at 5)
check "a file is dropped on the trash slot" drag_files "$WIN" "$x" "$y" "$data/trash me.txt"
check "it is in the trash" wait_until 3 test -f "$APP_DATA/Trash/files/trash me.txt"
stop_program "$APP_PID"

# --- copy mode ---------------------------------------------------------------------------------
mkdir -p "$data/box"
printf 'newer\n' >"$data/box/newer.txt"
printf 'newer same\n' >"$data/box/same.txt"
sed -i 's/^firststartup=0$/firststartup=0\nfolderdropfilemode=0/' "$ini"
start_program VOPAKI_RECORDER_DIR="$rec"
require "the launcher window appears again" wait_window "$APP_PID" 20
_refused "copy mode: a relative address on the folder slot" 4 --uri-list "$relative_list"
_refused "copy mode: a %00 address on the folder slot" 4 --uri-list "$nul_list"
_refused "copy mode: a file on a folder of its name" 4 "$data/plain"
_refused "copy mode: a name not in UTF-8 on the folder slot" 4 --uri-list "$escaped_bad_list"
read -r x y < <(slot_at 4)
check "copy mode: a folder is dropped on its namesake" drag_files "$WIN" "$x" "$y" "$data/box"
if check "copy mode: the clashing file is asked about" wait_box "vopakidock - 確認"; then
    xdotool key y
    check "copy mode: the question closes" wait_until 3 window_gone "$BOX"
fi
check "copy mode: the new file is copied in" wait_until 3 test -f "$dest/box/newer.txt"
check_eq "copy mode: the clashing file is the dropped one" "newer same" "$(cat "$dest/box/same.txt")"
check_eq "copy mode: the folder holds what it held and what came" "new.txt newer.txt old.txt same.txt" \
    "$(names_in "$dest/box")"
check "copy mode: the dropped folder stays" test -f "$data/box/newer.txt"
check_eq "copy mode: nothing went into the folder slot but the folder" "box plain" "$(names_in "$dest")"
check "the program still runs" alive "$APP_PID"
stop_program "$APP_PID"

# --- what nobody dragged -------------------------------------------------------------------------
check "every file nobody dragged is unchanged" _bystanders_unchanged
check_eq "the trash holds only what was dragged onto the trash slot" "trash me.txt" \
    "$(names_in "$APP_DATA/Trash/files")"
check "no program was started" no_new_record "$rec" 0.1
