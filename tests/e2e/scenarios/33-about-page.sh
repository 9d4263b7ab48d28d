# shellcheck shell=bash
# e2e-timeout: 90
# The settings dialog's page "About , HELP": the logo with the version, the run-time components and
# the program's links. The pointer over a link underlines it; a click on a link hands its address to
# the desktop's default handler and closes the dialog as 閉じる does (the settings it shows are
# written), and the launcher comes back and keeps running. The home page's link opens the guide
# beside the program, the skin files' link the program's folder.

# shellcheck source=tests/e2e/lib_desktop.sh
source "$E2E_SRC/tests/e2e/lib_desktop.sh"
require "screenshots can be taken" have_screenshot
begin_desktop_scenario
printf '[Setting]\nfirststartup=0\ncloseLimitTime=0\n' >"$ini"
# The guide lies beside the program, as the build and the package put it.
require "the build holds the guide" test -f "$(dirname "$VOPAKI_BIN")/guide/index.html"
cp -r "$(dirname "$VOPAKI_BIN")/guide" "$PROG_DIR/"
require "the recorder is the desktop's default handler for pages and folders" \
    register_open_handler text/html inode/directory

start_program VOPAKI_RECORDER_DIR="$rec"
require "the launcher window appears" wait_window "$APP_PID" 20
launcher=$WIN

dialog_shown() { DIALOG=$(window_titled 設定) && [ -n "$DIALOG" ]; }
dialog_gone() { [ -z "$(window_titled 設定)" ]; }

# open_about: the settings button, then the tab button "About , HELP" (the sixth of the column at
# (512, 0): its circle at x 526, y 24 + 32 * 5). Sets dx dy, the dialog's place.
open_about() {
    slide_out "$launcher" || return 1
    click_at 11 $((WY + 265))
    wait_until 5 dialog_shown || return 1
    read_geometry "$DIALOG"
    dx=$WX dy=$WY
    click_at $((dx + 526)) $((dy + 184))
}

# The page, in the dialog: the logo at (8, 16), 245 x 187, black; the white box of the links at
# (8, 208), 489 x 113. Its rows lie 16 px apart from 40 px down: the home page first, then the skin
# files (no web site or mail address is set in this build). The links start at x 136, or further
# right when the titles before them are wider in the font at hand.
ROW_Y=(248 264)

# blue_in ROW [X0 W]: how many pure blue pixels (the links' colour) the link row ROW shows from X0
# (default LINK_X), W wide (default 200).
blue_in() {
    local y0=$((dy + ROW_Y[$1])) x0=$((dx + ${2:-$LINK_X})) w=${3:-200} x y pts=()
    for ((y = y0; y < y0 + 17; y++)); do
        for ((x = x0; x < x0 + w; x++)); do pts+=("$x" "$y"); done
    done
    "$E2E_TOOLS/screenshot" --pixel "${pts[@]}" | awk '$3 == "0000ff" {n++} END {print n + 0}'
}

# link_left ROW: the leftmost blue pixel of row ROW, in the dialog's x (empty when there is none).
link_left() {
    local y0=$((dy + ROW_Y[$1])) x y pts=()
    for ((y = y0; y < y0 + 17; y++)); do
        for ((x = dx + 8; x < dx + 497; x++)); do pts+=("$x" "$y"); done
    done
    "$E2E_TOOLS/screenshot" --pixel "${pts[@]}" |
        awk -v dx="$dx" '$3 == "0000ff" && (m == "" || $1 < m) {m = $1} END {if (m != "") print m - dx}'
}
underlined() { [ "$(blue_in "$1")" -ge "$(($2 + 60))" ]; }
not_underlined() { [ "$(blue_in "$1")" -le "$(($2 + 10))" ]; }

require "the settings dialog opens on the About page" open_about
check_pixel "the logo shows on the page" $((dx + 20)) $((dy + 30)) 000000
check_pixel "the links' box shows on the page" $((dx + 400)) $((dy + 300)) ffffff
screenshot settings-about "$dx" "$dy" 638 363

# The pointer over the home page's link draws the underline; off it, the underline goes.
pointer_to $((dx + 300)) $((dy + 120))
LINK_X=$(link_left 0)
require "the home page's link shows in blue" test -n "$LINK_X"
check "the links start at 136 px or right of it" test "$LINK_X" -ge 136
check_eq "both links start at one x" "$LINK_X" "$(link_left 1)"
plain=$(blue_in 0)
log "blue pixels in the home page's row without the pointer: $plain"
pointer_to $((dx + LINK_X + 10)) $((dy + ROW_Y[0] + 7))
check "the pointer on the link underlines it" wait_until 2 underlined 0 "$plain"
screenshot settings-about-hover "$dx" "$dy" 638 363
pointer_to $((dx + 300)) $((dy + 120))
check "the pointer off the link takes the underline away" wait_until 2 not_underlined 0 "$plain"

# A click on the home page's link opens the guide and closes the dialog, writing what 閉じる writes.
click_at $((dx + LINK_X + 10)) $((dy + ROW_Y[0] + 7))
if check "the home page's link is handed to the desktop" next_record "$rec"; then
    check_eq "the handler that ran" "$(recorder_bin)" "$(record_get "$REC" .program)"
    check_eq "the address: the guide beside the program" "$PROG_DIR/guide/index.html" \
        "$(local_path "$(record_get "$REC" '.args[0]')")"
fi
check "the dialog is gone" wait_until 5 dialog_gone
check "the launcher is back" wait_until 3 window_viewable "$launcher"
check "the program keeps running" holds 0.5 alive "$APP_PID"
keep "$ini" settings-after-link.ini
check_eq "the link closed the dialog as 閉じる does: the slot count shown is written" 28 \
    "$(ini_get "$ini" Setting maxicon)"
check_eq "and the command switch as a word" False "$(ini_get "$ini" Setting cmdenabled)"
check "nothing else is opened" no_new_record "$rec" 0.5

# The skin files' link: the program's folder, where the skins are.
WIN=$launcher
if check "the dialog opens again on the About page" open_about; then
    click_at $((dx + LINK_X + 10)) $((dy + ROW_Y[1] + 7))
    if check "the skin files' link is handed to the desktop" next_record "$rec"; then
        check_eq "the address: the program's folder" "$PROG_DIR" \
            "$(realpath -m "$(local_path "$(record_get "$REC" '.args[0]')")")"
    fi
    check "the dialog is gone again" wait_until 5 dialog_gone
fi
goes_on_after "after the links"
