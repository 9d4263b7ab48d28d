# shellcheck shell=bash
# e2e-timeout: 90
# A left click on the settings button hides the launcher and opens the dialog 設定. The hide delay
# raised with its scroll bar and 閉じる write it to the settings file and bring the launcher back,
# which then hides only after the new delay. "vopakidockをスタートアップに登録" writes an autostart
# entry that starts the program.

require "screenshots can be taken" have_screenshot
require "desktop-file-validate is installed" command -v desktop-file-validate
start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
printf '[Setting]\nfirststartup=0\ncloseLimitTime=0\n' >"$ini"

start_program QT_QPA_PLATFORM=xcb
require "the launcher window appears" wait_window "$APP_PID"
launcher=$WIN
require "the window slides out" slide_out "$launcher"
wy=$WY

dialog_shown() { DIALOG=$(window_titled 設定) && [ -n "$DIALOG" ]; }
dialog_gone() { [ -z "$(window_titled 設定)" ]; }
launcher_hidden() { ! window_viewable "$launcher"; }

# The settings button lies at (5, 259) in the launcher, 13 x 13.
click_at 11 $((wy + 265))
require "the settings button opens the dialog 設定" wait_until 5 dialog_shown
check "the launcher is out of sight while the dialog is open" wait_until 2 launcher_hidden
read_geometry "$DIALOG"
dx=$WX dy=$WY
check_eq "the dialog's size (9570 x 5445 twips)" "638x363" "${WW}x$WH"
screenshot settings-opened
# The tab column at (512, 0): each button's circle at x 526, from y 24 down in steps of 32.
for tab in 1:engines 2:commands 4:clipmemo 0:general; do
    click_at $((dx + 526)) $((dy + 24 + 32 * ${tab%%:*}))
    sleep 0.2
    screenshot "settings-${tab#*:}"
done

# The hide delay's scroll bar: (248, 32) in the dialog, 25 x 17; its right arrow steps by 100 ms.
for _ in 1 2 3 4 5 6 7 8; do
    click_at $((dx + 269)) $((dy + 40))
done
screenshot settings-delay-raised
# 閉じる: (520, 288) in the dialog, 97 x 33.
click_at $((dx + 568)) $((dy + 304))
check "閉じる closes the dialog" wait_until 5 dialog_gone
check "the launcher is back" wait_until 3 window_viewable "$launcher"
check "the program keeps running" holds 0.5 alive "$APP_PID"
keep "$ini" settings-after.ini
delay=$(ini_get "$ini" Setting closeLimitTime)
check_eq "閉じる wrote the raised hide delay" 800 "$delay"
check_eq "閉じる wrote the slot count shown" 28 "$(ini_get "$ini" Setting maxicon)"
check_eq "閉じる wrote the command switch as a word" False "$(ini_get "$ini" Setting cmdenabled)"

# The launcher now stays out for the new delay after the pointer leaves.
check "the window slides out" slide_out "$launcher"
pointer_to 600 100
left=$(now_ms)
check "it stays out while the delay runs (0.5 s of 0.8 s)" holds 0.5 window_x_is "$launcher" 0
check "it hides after the delay" wait_until 3 window_x_is "$launcher" -177
took=$(($(now_ms) - left))
log "hidden after $took ms"
check "it hid no sooner than 0.8 s" test "$took" -ge 800

# --- register in the autostart folder ---------------------------------------------------------
slide_out "$launcher"
wy=$WY
click_at 11 $((wy + 265))
require "the dialog opens again" wait_until 5 dialog_shown
read_geometry "$DIALOG"
dx=$WX dy=$WY
# The button: (24, 272) in the dialog, 217 x 33.
click_at $((dx + 132)) $((dy + 288))
entry=$APP_CONFIG/autostart/vopaki.desktop
check "the autostart entry is written" wait_until 3 test -f "$entry"
keep "$entry" vopaki.desktop
check_eq "the entry is valid (desktop-file-validate says nothing)" "" "$(desktop-file-validate "$entry" 2>&1)"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
check_eq "its Exec starts this program" "$PROG" "${exec_line//\"/}"
click_at $((dx + 568)) $((dy + 304))
check "閉じる closes the dialog again" wait_until 5 dialog_gone
check "the launcher is back again" wait_until 3 window_viewable "$launcher"
