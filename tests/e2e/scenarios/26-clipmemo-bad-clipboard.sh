# shellcheck shell=bash
# e2e-timeout: 90
# What another program may leave on the clipboard does the launcher no harm. An owner that never
# answers counts as holding no text: the tab's menu still comes up at once, with nothing to take.
# Ten megabytes of text are taken whole and given back whole; text with NUL characters and bytes
# that are no UTF-8 are taken without a crash, and the other memos stay in the file as they were.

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

# --- ten megabytes ----------------------------------------------------------------------------------
awk 'BEGIN { for (i = 0; i < 163840; i++) printf "%07d 長いテキストの行です。abcdefghijklmnopqrstuvwxyzABCD\n", i }' >"$T/big.txt"
log "big text: $(wc -c <"$T/big.txt") bytes"
require "xclip holds ten megabytes" clip_serve "$T/big.txt"
check "tab 3's menu: its first item" clip_menu 3 0
check "memo3 is written" wait_until 20 memo_present 3
pointer_to 77 $((wy + 150)) # over the window, so that it stays out
click_tab 3
check "a left click gives all ten megabytes back" wait_until 20 clip_holds "$T/big.txt"
stop_program "$APP_PID"
start_program
require "the launcher window appears again" wait_window "$APP_PID" 20
require "the window slides out again" slide_out "$WIN"
wy=$WY
click_tab 3
check "after a restart too" wait_until 20 clip_holds "$T/big.txt"

# --- NUL characters and bytes that are no UTF-8 -----------------------------------------------------
printf 'nul\000inside' >"$T/nul.txt"
require "xclip holds text with a NUL" clip_serve "$T/nul.txt"
check "tab 4's menu: its first item" clip_menu 4 0
check "memo4 is written" wait_until 3 memo_present 4
printf 'bad \377\376 utf-8 \300\200 end' >"$T/bad.txt"
require "xclip holds bytes that are no UTF-8" clip_serve "$T/bad.txt"
check "tab 5's menu: its first item" clip_menu 5 0
check "memo5 is written" wait_until 3 memo_present 5
keep "$ini" settings-after.ini
check "the program still runs" alive "$APP_PID"
check "memo0 is kept" memo_is 0 'ゼロ'
check "memo7 is kept" memo_is 7 'なな'
check "the file is UTF-8" iconv -f UTF-8 -t UTF-8 "$ini" -o /dev/null
goes_on_after "odd clipboard texts"
