# shellcheck shell=bash
# e2e-timeout: 90
# The eight ClipMemo tabs with another program (xclip) on the clipboard. A text that xclip holds is
# taken into an empty memo by the first item of the tab's menu, without a question, and written at
# once; a left click on a tab puts its memo on the clipboard, where xclip reads it. A memo of
# several Japanese lines comes back whole after a restart. Taking the clipboard into a filled memo
# asks first; No keeps the memo. Deleting a memo, confirmed, removes its key from the file.

require "xclip is installed" command -v xclip
start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
printf '[Setting]\nfirststartup=0\n[clipmemo]\nmemo1=既存のメモ\n; a comment kept as it is\n' >"$ini"
# shellcheck source=tests/e2e/lib_clipmemo.sh
source "$E2E_SRC/tests/e2e/lib_clipmemo.sh"

start_program
require "the launcher window appears" wait_window "$APP_PID" 20
require "the window slides out" slide_out "$WIN"
wy=$WY

# --- from the clipboard into an empty memo: no question --------------------------------------------
printf 'クリップの文字' >"$T/plain.txt"
require "xclip holds the clipboard" clip_serve "$T/plain.txt"
check "tab 0's menu comes up and its first item is chosen" clip_menu 0 0
check "memo0 is written" wait_until 3 memo_is 0 'クリップの文字'
check "no question for an empty memo" holds 0.5 not box_up 'vopakidock - 確認'

# --- a left click puts the memo on the clipboard, for other programs ---------------------------------
printf '既存のメモ' >"$T/memo1.txt"
click_tab 1
check "a left click on tab 1: xclip reads its memo from the clipboard" wait_until 3 clip_holds "$T/memo1.txt"
check "the memo is written again, unchanged" memo_is 1 '既存のメモ'

# --- a memo of several Japanese lines survives a restart whole ---------------------------------------
printf '一行目のメモ\n二行目 です\n\n  四行目、空白つき  \n' >"$T/lines.txt"
require "xclip holds the text of several lines" clip_serve "$T/lines.txt"
check "tab 2's menu: its first item" clip_menu 2 0
check "memo2 is written" wait_until 3 memo_present 2
keep "$ini" settings-lines.ini
stop_program "$APP_PID"
start_program
require "the launcher window appears again" wait_window "$APP_PID" 20
require "the window slides out again" slide_out "$WIN"
wy=$WY
click_tab 2
check "after the restart, tab 2 puts all four lines back on the clipboard" wait_until 3 clip_holds "$T/lines.txt"
screenshot after-restart

# --- overwriting asks; No keeps the memo ---------------------------------------------------------
printf '新しい文字' >"$T/new.txt"
require "xclip holds a new text" clip_serve "$T/new.txt"
check "tab 1's menu: its first item" clip_menu 1 0
if check "a filled memo: the question comes up" wait_box 'vopakidock - 確認'; then
    screenshot overwrite-question
    dismiss "$BOX" Escape
    check "the question closes" wait_until 3 window_gone "$BOX"
fi
check "No keeps the memo in the file" holds 0.5 memo_is 1 '既存のメモ'
click_tab 1
check "No keeps the memo: a left click gives it back" wait_until 3 clip_holds "$T/memo1.txt"

# --- deleting, confirmed, removes the key ---------------------------------------------------------
check "tab 0's menu: its last item" clip_menu 0 3
if check "the deletion question comes up" wait_box 'クリップメモ削除の確認'; then
    xdotool key Return
    check "the question closes" wait_until 3 window_gone "$BOX"
fi
check "memo0's key is gone from the file" wait_until 3 memo_missing 0
check "the other memos and lines are kept" grep -q '^; a comment kept as it is$' "$ini"
check "memo1 is still there" memo_is 1 '既存のメモ'
: >"$T/empty.txt"
click_tab 0
check "the deleted tab puts an empty text on the clipboard" wait_until 3 clip_holds "$T/empty.txt"
check "and its key stays away" memo_missing 0
keep "$ini" settings-after.ini
check "the launcher keeps running" alive "$APP_PID"
