# shellcheck shell=bash
# e2e-timeout: 150
# What another program may leave on the clipboard does the launcher no harm. An owner that never
# answers, one that lists text but never sends it, and one that sends without end count as holding
# no text (or too much): the tab's menu still comes up at once, and the launcher answers the pointer
# while the clipboard is being read. A text sent in parts (as long texts are) is taken whole. A memo
# takes at most 64 KB: a text of exactly 64 KB is taken whole and given back whole, a byte more is
# refused with a message (looked at at twice the scale too), and fifty megabytes are refused as
# quickly, the settings file staying small. Text with NUL characters and bytes that are no UTF-8 are
# taken without a crash, and the other memos stay in the file as they were.

require "xclip is installed" command -v xclip
require "the silent clipboard owner is built" test -x "$E2E_TOOLS/silentowner"
start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
printf '[Setting]\nfirststartup=0\n[clipmemo]\nmemo0=ゼロ\nmemo7=なな\n' >"$ini"
# shellcheck source=tests/e2e/lib_clipmemo.sh
source "$E2E_SRC/tests/e2e/lib_clipmemo.sh"

start_program
require "the launcher window appears" wait_window "$APP_PID" 20
require "the window slides out" slide_out "$WIN"
wy=$WY

# --- an owner that never answers --------------------------------------------------------------------
"$E2E_TOOLS/silentowner" >"$T/silent.out" 2>"$ART/silentowner.err" &
silent=$!
E2E_PIDS+=("$silent")
require "the silent owner holds the clipboard" wait_until 3 grep -q owner "$T/silent.out"
click_tab 1 3
# Qt by itself would wait five seconds for the owner before showing the menu.
if check "the menu comes up within 2 s" wait_until 2 popup_menu "$APP_PID" "$WIN"; then
    screenshot silent-owner-menu
    read -r x y < <(menu_row_centre 0 4)
    click_at "$x" "$y"
    check "its first item is disabled: the menu stays up" holds 0.3 popup_menu "$APP_PID" "$WIN"
    xdotool key Escape
    check "Escape closes the menu" wait_until 2 no_popup "$APP_PID" "$WIN"
fi
check "nothing was taken into memo1" memo_missing 1
goes_on_after "the silent owner"
wy=$WY
# The launcher takes the clipboard from the silent owner.
click_tab 0
printf 'ゼロ' >"$T/zero.txt"
check "a left click still works: xclip reads memo0" wait_until 3 clip_holds "$T/zero.txt"
stop_program "$silent"

# --- an owner that lists text but never sends it ------------------------------------------------------
# Before, each right click froze the launcher five seconds while Qt waited for the text.
"$E2E_TOOLS/silentowner" --targets-only >"$T/targets.out" 2>"$ART/silentowner-targets.err" &
silent=$!
E2E_PIDS+=("$silent")
require "the owner that never sends holds the clipboard" wait_until 3 grep -q owner "$T/targets.out"
# menu_up_first_off WHAT TAB: a right click on the tab brings its menu up within 1 s, with its first
# item disabled (a click on it leaves the menu up); Escape closes it.
menu_up_first_off() {
    click_tab "$2" 3
    if check "$1: the menu comes up within 1 s" wait_until 1 popup_menu "$APP_PID" "$WIN"; then
        read -r x y < <(menu_row_centre 0 4)
        click_at "$x" "$y"
        check "$1: its first item is disabled" holds 0.3 popup_menu "$APP_PID" "$WIN"
        xdotool key Escape
        check "$1: Escape closes the menu" wait_until 1 no_popup "$APP_PID" "$WIN"
    fi
}
for round in 1 2; do
    menu_up_first_off "round $round" 2
done
# The reading started by the last menu still waits for the owner; the launcher answers all the same.
click_tab 7
printf 'なな' >"$T/seven.txt"
check "meanwhile a left click puts memo7 on the clipboard at once" wait_until 1 clip_holds "$T/seven.txt"
check "nothing was taken into memo2" memo_missing 2
stop_program "$silent"

# --- an owner that sends without end --------------------------------------------------------------
"$E2E_TOOLS/silentowner" --incr-forever >"$T/incr.out" 2>"$ART/silentowner-incr.err" &
silent=$!
E2E_PIDS+=("$silent")
require "the endless sender holds the clipboard" wait_until 3 grep -q owner "$T/incr.out"
check "tab 2's menu: its first item" clip_menu 2 0
if check "more than a memo takes: the message comes up" wait_other_box vopakidock; then
    screenshot endless-refused
    dismiss "$BOX" Return
    check "the message closes" wait_until 3 window_gone "$BOX"
fi
check "nothing was taken into memo2 (the key is written empty)" memo_is 2 ''
stop_program "$silent"
"$E2E_TOOLS/silentowner" --incr-forever 1000 >"$T/slow.out" 2>"$ART/silentowner-slow.err" &
silent=$!
E2E_PIDS+=("$silent")
require "the slow endless sender holds the clipboard" wait_until 3 grep -q owner "$T/slow.out"
menu_up_first_off "a slow endless sender, the text still coming" 3
stop_program "$silent"
goes_on_after "the endless senders"
wy=$WY

# --- a text sent in parts, as long texts are ------------------------------------------------------
"$E2E_TOOLS/silentowner" --incr-parts 4 >"$T/parts.out" 2>"$ART/silentowner-parts.err" &
silent=$!
E2E_PIDS+=("$silent")
require "the owner that sends in parts holds the clipboard" wait_until 3 grep -q owner "$T/parts.out"
check "tab 6's menu: its first item" clip_menu 6 0
parts_text=$(printf 'x%.0s' $(seq 16384))
check "memo6 holds the four parts, 16 KB" wait_until 3 memo_is 6 "$parts_text"
stop_program "$silent"
goes_on_after "a text in parts"
wy=$WY

# --- the size a memo takes ------------------------------------------------------------------------
# big_text FILE BYTES: a text of several lines of exactly BYTES bytes (a multiple of 8192), Japanese
# among them: lines of 64 bytes.
big_text() {
    LC_ALL=C awk -v n="$2" 'BEGIN { line = "長いテキストの行です。abcdefghijklmnopqrstuvwxyzABCD\n"; s = ""
        while (length(s) < 8192) s = s line
        for (; n > 0; n -= 8192) printf "%s", s }' >"$1"
}
big_text "$T/kib.txt" 65536
check_eq "the text of 64 KB has 65536 bytes" 65536 "$(wc -c <"$T/kib.txt")"
require "xclip holds 64 KB" clip_serve "$T/kib.txt"
check "tab 3's menu: its first item" clip_menu 3 0
check "memo3 is written" wait_until 5 memo_present 3
check "no message for exactly 64 KB" holds 0.5 not _other_box_up vopakidock
pointer_to 77 $((wy + 150)) # over the window, so that it stays out
click_tab 3
check "a left click gives all 64 KB back" wait_until 5 clip_holds "$T/kib.txt"

{ cat "$T/kib.txt" && printf x; } >"$T/over.txt"
require "xclip holds 64 KB and a byte" clip_serve "$T/over.txt"
check "tab 4's menu: its first item" clip_menu 4 0
if check "a byte more than 64 KB: the message comes up" wait_other_box vopakidock; then
    screenshot over-refused
    dismiss "$BOX" Return
    check "the message closes" wait_until 3 window_gone "$BOX"
fi
check "nothing was taken into memo4" memo_is 4 ''

big_text "$T/huge.txt" 52428800
require "xclip holds fifty megabytes" clip_serve "$T/huge.txt"
start_ms=$(now_ms)
check "tab 5's menu: its first item" clip_menu 5 0
if check "fifty megabytes: the message comes up within 2 s" wait_until 2 _other_box_up vopakidock; then
    log "the message came after $(($(now_ms) - start_ms)) ms"
    wait_other_box vopakidock
    dismiss "$BOX" Return
    check "the message closes" wait_until 3 window_gone "$BOX"
fi
check "nothing was taken into memo5" memo_is 5 ''
check "the settings file stays small (below 100 KB)" test "$(wc -c <"$ini")" -lt 102400
goes_on_after "texts too large for a memo"
wy=$WY

# The memo of 64 KB after a restart.
stop_program "$APP_PID"
start_program
require "the launcher window appears again" wait_window "$APP_PID" 20
require "the window slides out again" slide_out "$WIN"
wy=$WY
click_tab 3
check "after a restart too" wait_until 5 clip_holds "$T/kib.txt"

# --- NUL characters and bytes that are no UTF-8 -----------------------------------------------------
printf 'nul\000inside' >"$T/nul.txt"
require "xclip holds text with a NUL" clip_serve "$T/nul.txt"
check "tab 4's menu: its first item" clip_menu 4 0
check "memo4 is written" wait_until 3 not memo_is 4 ""
printf 'bad \377\376 utf-8 \300\200 end' >"$T/bad.txt"
require "xclip holds bytes that are no UTF-8" clip_serve "$T/bad.txt"
check "tab 5's menu: its first item" clip_menu 5 0
check "memo5 is written" wait_until 3 not memo_is 5 ""
keep "$ini" settings-after.ini
check "the program still runs" alive "$APP_PID"
check "memo0 is kept" memo_is 0 'ゼロ'
check "memo7 is kept" memo_is 7 'なな'
check "the file is UTF-8" iconv -f UTF-8 -t UTF-8 "$ini" -o /dev/null
goes_on_after "odd clipboard texts"

# --- the refusal at twice the size ------------------------------------------------------------------
stop_program "$APP_PID"
start_program QT_SCALE_FACTOR=2
# shellcheck disable=SC2034 # read by wait_window: the launcher at this scale
LAUNCHER_SIZE=360x552
require "at scale 2: the launcher window appears" wait_window "$APP_PID" 20
# The sliver at row 250 of the skin, as slide_out does at scale 1.
read_geometry "$WIN"
pointer_to 1 $((WY + 500))
require "at scale 2: the window slides out" wait_until 3 window_x_is "$WIN" 0
wy=$WY
require "xclip holds 64 KB and a byte" clip_serve "$T/over.txt"
# Tab 6, at twice the places of tab_centre.
pointer_to 154 $((wy + 2 * (66 + 20 * 6 + 8)))
sleep 0.1
click_at 154 $((wy + 2 * (66 + 20 * 6 + 8))) 3
if check "at scale 2: the menu comes up" wait_until 2 popup_menu "$APP_PID" "$WIN"; then
    read -r x y < <(menu_row_centre 0 4)
    click_at "$x" "$y"
    if check "at scale 2: the message comes up" wait_other_box vopakidock; then
        screenshot over-refused-scale2
        dismiss "$BOX" Return
        check "at scale 2: the message closes" wait_until 3 window_gone "$BOX"
    fi
fi
check "at scale 2: memo6 keeps its text" memo_is 6 "$parts_text"
