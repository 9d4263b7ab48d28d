# shellcheck shell=bash
# e2e-timeout: 90
# The ClipMemo edit dialog, on the screen, used with the pointer and the keyboard. The second item of
# a tab's menu opens "ClipMemo 編集" with the memo's text; while it is open the launcher takes no
# clicks and does not hide. 登録 with an empty text shows "登録文字を入力してください。" and the
# dialog stays; 登録 with a text of two Japanese lines stores it whole; キャンセル stores nothing.
# Either button gives the launcher back.

require "xclip is installed (Japanese text is pasted)" command -v xclip
start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
printf '[Setting]\nfirststartup=0\ncloseLimitTime=300\n[clipmemo]\nmemo0=元のテキスト\nmemo1=いち\n' >"$ini"
# shellcheck source=tests/e2e/lib_clipmemo.sh
source "$E2E_SRC/tests/e2e/lib_clipmemo.sh"
title='ClipMemo 編集'

start_program
require "the launcher window appears" wait_window "$APP_PID" 20
require "the window slides out" slide_out "$WIN"
wy=$WY

# dialog_button NAME: a click on 登録 (register) or キャンセル (cancel) of the dialog DLG.
dialog_button() {
    read_geometry "$DLG" || return 1
    local dx=272
    [ "$1" == cancel ] && dx=344
    click_at $((WX + dx)) $((WY + 192))
}

# in_text_box: a click into the dialog's text box (the keys go there).
in_text_box() {
    read_geometry "$DLG" || return 1
    click_at $((WX + 100)) $((WY + 80))
}

# --- opening: the memo's text, the launcher held ------------------------------------------------------
check "tab 0's menu: its second item" clip_menu 0 1
require "the dialog comes up" wait_box "$title"
DLG=$BOX
read_geometry "$DLG"
check_eq "the dialog's size" "383x210" "${WW}x$WH"
check "the dialog has the keyboard" wait_until 2 focus_is "$DLG"
screenshot edit-dialog
printf '元のテキスト' >"$T/orig.txt"
in_text_box
xdotool key ctrl+a ctrl+c
check "the dialog shows the memo's text (copied from its box)" wait_until 3 clip_holds "$T/orig.txt"
printf 'before' >"$T/before.txt"
clip_serve "$T/before.txt"
click_tab 1
check "the launcher takes no clicks: tab 1 does not reach the clipboard" holds 0.5 clip_holds "$T/before.txt"
pointer_to 600 600
check "the launcher stays out under the dialog" holds 1 window_x_is "$WIN" 0

# --- 登録 with an empty text: refused, the dialog stays ---------------------------------------------------
in_text_box
xdotool key ctrl+a BackSpace
dialog_button register
if check "the refusal comes up" wait_other_box vopakidock; then
    screenshot empty-refused
    dismiss "$BOX" Return
    check "the refusal closes" wait_until 3 window_gone "$BOX"
fi
check "the dialog stays" window_viewable "$DLG"
check "memo0 is not changed" memo_is 0 '元のテキスト'

# --- 登録 with two lines --------------------------------------------------------------------------------
printf '編集した一行目\n二行目のメモ' >"$T/edited.txt"
clip_serve "$T/edited.txt"
in_text_box
xdotool key ctrl+v
sleep 0.3
dialog_button register
check "登録 closes the dialog" wait_until 3 window_gone "$DLG"
check "memo0 is written" wait_until 3 not memo_is 0 '元のテキスト'
keep "$ini" settings-registered.ini
click_tab 0
check "the launcher takes clicks again: tab 0 gives both lines back" wait_until 3 clip_holds "$T/edited.txt"

# --- キャンセル: nothing stored --------------------------------------------------------------------------
check "tab 1's menu: its second item" clip_menu 1 1
if check "the dialog comes up again" wait_box "$title"; then
    DLG=$BOX
    cp "$ini" "$T/before-cancel.ini"
    in_text_box
    xdotool type --delay 40 "changed"
    dialog_button cancel
    check "キャンセル closes the dialog" wait_until 3 window_gone "$DLG"
    check "nothing is written" holds 0.5 cmp -s "$ini" "$T/before-cancel.ini"
fi
printf 'いち' >"$T/one.txt"
click_tab 1
check "the launcher takes clicks again: tab 1 gives its memo" wait_until 3 clip_holds "$T/one.txt"
goes_on_after "the edit dialog"
