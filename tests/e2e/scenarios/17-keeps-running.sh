# shellcheck shell=bash
# e2e-timeout: 150
# The launcher runs until its user ends it. Every box and dialog it can show is dismissed the ways a
# user does (Enter, Escape, a click on its button); after each the program still runs, the window
# hides when the pointer leaves and comes out again at the sliver. Boxes: the missing target of a
# slot click (a program, a folder, a FIFO as the document) and of a named command; the name-clash
# question of a file dropped on a folder slot. Dialogs: the run-a-file button's file dialog, cancelled
# and confirmed; the registration dialog of an empty slot, cancelled by Escape and by its キャンセル
# button; the ClipMemo edit dialog, closed by Escape, キャンセル and 登録; the settings dialog, closed
# by 閉じる, by Escape and by a link of its About page, and its question about unsaved skin changes,
# answered by Escape, a click and Enter.

# shellcheck source=tests/e2e/lib_desktop.sh
source "$E2E_SRC/tests/e2e/lib_desktop.sh"
# shellcheck source=tests/e2e/lib_drop.sh
source "$E2E_SRC/tests/e2e/lib_drop.sh"
begin_desktop_scenario
require "the recorder is the desktop's default handler for text" register_open_handler text/plain
mkfifo "$T/pipe"
doc="$T/読む メモ.txt"
printf 'メモ\n' >"$doc"
{
    printf '[Setting]\nfirststartup=0\ncmdenabled=True\nfolderdropfilemode=0\n'
    printf '[Command]\ncmdcnt=1\n0cmd=gonecmd\n0flag=0\n0path=%s\n' "$T/gone-tool"
} >"$ini"
add_slot "$ini" 1 "appPath=$T/gone-program" appToolTip=program appFlag=1
add_slot "$ini" 2 "appPath=$T/gone-folder" appToolTip=folder appFlag=2
add_slot "$ini" 3 "appPath=$T/pipe" appToolTip=pipe appFlag=3
mkdir -p "$T/shelf" "$T/from"
printf 'old\n' >"$T/shelf/same name.txt"
printf 'new\n' >"$T/from/same name.txt"
add_slot "$ini" 5 "appPath=$T/shelf" appToolTip=shelf appFlag=2

start_program VOPAKI_RECORDER_DIR="$rec"
require "the launcher window appears" wait_window "$APP_PID" 20
require "the window slides out" slide_out "$WIN"
wy=$WY
keep "$ini" settings-before.ini

# --- the missing-target box of a slot click, three kinds, each dismissed three ways --------------
for how in Return Escape click; do
    for slot in 1 2 3; do
        what="slot $slot, the box dismissed by $how"
        read -r x y < <(slot_cell_centre $slot)
        click_at "$x" $((wy + y))
        if check "$what: the box 警告 shows" wait_box 警告; then
            [ "$how$slot" == Return1 ] && screenshot slot-box
            dismiss "$BOX" "$how"
            check "$what: the box closes" wait_until 3 window_gone "$BOX"
        fi
        goes_on_after "$what"
    done
done

# --- the same box from the command box: a named command whose program is gone -------------------
for how in Return Escape click; do
    what="named command, the box dismissed by $how"
    click_at $((BOX_X + 60)) $((wy + BOX_Y + 6))
    type_in_box "$wy" gonecmd
    xdotool key Return
    if check "$what: the box 警告 shows" wait_box 警告; then
        dismiss "$BOX" "$how"
        check "$what: the box closes" wait_until 3 window_gone "$BOX"
    fi
    goes_on_after "$what"
done

# --- the name-clash question of a file copied onto a folder slot: every answer keeps the old file ----
for how in Return Escape click; do
    what="the clash question, dismissed by $how"
    read -r x y < <(slot_cell_centre 5)
    check "$what: the file is dropped on the folder slot" drag_files "$WIN" "$x" $((wy + y)) "$T/from/same name.txt"
    if check "$what: the question shows" wait_box "vopakidock - 確認"; then
        [ "$how" == Return ] && screenshot clash-question
        if [ "$how" == click ]; then
            pointer_to 600 100
            check "$what: the window stays out while the question is open" holds 1 window_x_is "$WIN" 0
        fi
        dismiss "$BOX" "$how"
        check "$what: the question closes" wait_until 3 window_gone "$BOX"
    fi
    check_eq "$what: the old file is kept" old "$(cat "$T/shelf/same name.txt")"
    check "$what: the dropped file is kept" test -f "$T/from/same name.txt"
    goes_on_after "$what"
done

# --- the run-a-file button's dialog: cancelled by Escape and by its button, confirmed by Enter and
# by its button (the file then opens with its handler) ---------------------------------------------
fd_title="vopakidock - ファイルを開く"
for how in Escape click-cancel Return click-open; do
    what="the file dialog, $how"
    click_at 27 $((wy + 265))
    if check "$what: the dialog shows" wait_box "$fd_title"; then
        case $how in
        Escape) dismiss "$BOX" Escape ;;
        click-cancel) click_button "$BOX" 1 ;;
        Return | click-open)
            paste_keys "$wy" "$doc" # the file name box has the focus
            if [ $how == Return ]; then
                xdotool key Return
            else
                # The first click closes the list of completions that typing opened, as it would for
                # a user; the second reaches the button.
                click_button "$BOX" 2
                wait_until 1 window_gone "$BOX" || click_button "$BOX" 2
            fi
            if check "$what: the chosen file is opened" next_record "$rec"; then
                check_eq "$what: the file handed to its handler" "$doc" "$(local_path "$(record_get "$REC" '.args[0]')")"
            fi
            ;;
        esac
        check "$what: the dialog closes" wait_until 3 window_gone "$BOX"
    fi
    goes_on_after "$what"
done

# --- the registration dialog of an empty slot (slot 4): Escape and キャンセル; the launcher, out of
# sight while the dialog is open, comes back ---------------------------------------------------------
reg_title="vopakidock アイコン登録・変更"
for how in Escape click-cancel; do
    what="the registration dialog, $how"
    read -r x y < <(slot_cell_centre 4)
    click_at "$x" $((wy + y))
    if check "$what: the dialog shows" wait_box "$reg_title"; then
        check "$what: the launcher is out of sight" wait_until 2 window_gone "$WIN"
        case $how in
        Escape) xdotool key Escape ;;
        click-cancel)
            # キャンセル: 65 x 33 at (384, 312) in the dialog
            read_geometry "$BOX" && click_at $((WX + 416)) $((WY + 328))
            ;;
        esac
        check "$what: the dialog closes" wait_until 3 window_gone "$BOX"
        check "$what: the launcher is back" wait_until 3 window_viewable "$WIN"
    fi
    goes_on_after "$what"
done

check "nothing was written over the settings" cmp -s "$ART/settings-before.ini" "$ini"

# --- the settings dialog: 閉じる, Escape and a link of its About page close it (writing the settings
# it shows); the launcher, out of sight while it is open, comes back --------------------------------
for how in click-close Escape link; do
    what="the settings dialog, $how"
    click_at 11 $((WY + 265))
    if check "$what: the dialog shows" wait_box 設定; then
        check "$what: the launcher is out of sight" wait_until 2 window_gone "$WIN"
        case $how in
        Escape) xdotool key Escape ;;
        click-close)
            # 閉じる: 97 x 33 at (520, 288) in the dialog
            read_geometry "$BOX" && click_at $((WX + 568)) $((WY + 304))
            ;;
        link)
            # The tab button "About , HELP" at (526, 184) in the dialog, then the home page's link, the
            # first row of the page's links at (136, 248) or right of it. The guide is not beside this
            # copy of the program: nothing opens, and the dialog closes all the same.
            read_geometry "$BOX" && click_at $((WX + 526)) $((WY + 184)) && click_at $((WX + 160)) $((WY + 255))
            ;;
        esac
        check "$what: the dialog closes" wait_until 3 window_gone "$BOX"
        check "$what: the launcher is back" wait_until 3 window_viewable "$WIN"
    fi
    goes_on_after "$what"
done

# --- the settings dialog's question about unsaved skin changes: Escape and a click on No keep the
# dialog open, Enter (Yes) closes it and drops the change ------------------------------------------
what="the unsaved-skin question"
click_at 11 $((WY + 265))
if check "$what: the dialog shows" wait_box 設定; then
    dialog=$BOX
    read_geometry "$dialog"
    dx=$WX dy=$WY
    click_at $((dx + 526)) $((dy + 24 + 32 * 3)) # the tab スキン設定
    click_at $((dx + 345)) $((dy + 212))          # the "Text Box" red bar's left arrow: a change
    for how in Escape click Return; do
        click_at $((dx + 568)) $((dy + 304)) # 閉じる
        if check "$what, $how: the question shows" wait_box "vopakidock - 確認"; then
            [ $how == Escape ] && screenshot skin-question
            dismiss "$BOX" $how
            check "$what, $how: the question closes" wait_until 3 window_gone "$BOX"
        fi
        if [ $how == Return ]; then
            check "$what, Yes: the dialog closes" wait_until 3 window_gone "$dialog"
        else
            check "$what, No: the dialog stays open" holds 0.5 window_viewable "$dialog"
        fi
    done
    check "$what: the launcher is back" wait_until 3 window_viewable "$WIN"
    check "$what: the change was not written" not grep -qi '^textboxcolorr=' "$ini"
fi
goes_on_after "$what"

# --- the ClipMemo edit dialog: Escape and キャンセル close it, and 登録 with a text ------------------------
# shellcheck source=tests/e2e/lib_clipmemo.sh
source "$E2E_SRC/tests/e2e/lib_clipmemo.sh"
for how in Escape click register; do
    what="the ClipMemo edit dialog, $how"
    wy=$WY
    clip_menu 0 1
    if check "$what: the dialog shows" wait_box "ClipMemo 編集"; then
        read_geometry "$BOX"
        click_at $((WX + 100)) $((WY + 80)) # into its text box
        case $how in
        register)
            xdotool type --delay 40 "memo"
            click_at $((WX + 272)) $((WY + 192))
            ;;
        *) dismiss "$BOX" "$how" ;;
        esac
        check "$what: the dialog closes" wait_until 3 window_gone "$BOX"
    fi
    goes_on_after "$what"
done
check "登録 wrote the memo" memo_is 0 memo
