# shellcheck shell=bash
# e2e-timeout: 120
# The skin tab of the settings dialog, driven by real clicks and keys: the bitmaps of the program
# folder and of the user's skin folder are listed after "Default"; choosing one shows it in the
# preview; a damaged one brings the warning and "Default" back. Saving gives the running launcher the
# skin's outline (its X shape), its face and the colours at once and writes them; 画像編集 and
# フォルダを開く hand the bitmap and the user's skin folder to the desktop. Started again from a
# program folder it cannot write to, the launcher takes the saved skin of the user's folder.

# shellcheck source=tests/e2e/lib_desktop.sh
source "$E2E_SRC/tests/e2e/lib_desktop.sh"
require "screenshots can be taken" have_screenshot
begin_desktop_scenario
require "the recorder is the desktop's handler for bitmaps and folders" \
    register_open_handler image/bmp inode/directory

# leN BYTES VALUE: VALUE as BYTES bytes, least significant first.
leN() {
    local i
    for ((i = 0; i < $1; i++)); do printf '%b' "\\0$(printf %03o $(($2 >> 8 * i & 255)))"; done
}
le16() { leN 2 "$1"; }
le32() { leN 4 "$1"; }
# write_skin FILE RRGGBB: a 180 x 276 bitmap (24 bits) of one colour, but for its white top-left
# pixel: the outline it gives is the whole face but that pixel.
write_skin() {
    local file=$1 rgb=$2 size=$((180 * 3 * 276)) px row y
    px="\\x${rgb:4:2}\\x${rgb:2:2}\\x${rgb:0:2}"
    row=$(printf "$px%.0s" $(seq 180))
    {
        printf BM
        le32 $((54 + size)); le32 0; le32 54
        le32 40; le32 180; le32 276; le16 1; le16 24; le32 0; le32 "$size"; le32 2835; le32 2835; le32 0; le32 0
        for ((y = 0; y < 275; y++)); do printf '%s' "$row"; done
        printf '\xff\xff\xff' # rows run bottom-up: the last is the top one
        printf "$px%.0s" $(seq 179)
    } >"$file"
}

skins=$APP_DATA/vopakidock/skins
mkdir -p "$skins"
write_skin "$PROG_DIR/orange.bmp" c06030
write_skin "$skins/teal.bmp" 208080
printf 'not a picture\n' >"$PROG_DIR/zz-broken.bmp"
printf '[Setting]\nfirststartup=0\n' >"$ini"

start_program QT_QPA_PLATFORM=xcb VOPAKI_RECORDER_DIR="$rec"
require "the launcher window appears" wait_window "$APP_PID"
launcher=$WIN
# shape_has WIN NAME X Y: the window's X shape (saved as NAME) holds the point.
shape_has() { save_shape "$1" "$2" && in_shape "$ART/$2.txt" "$3" "$4"; }
check "the built-in outline has nothing right of the tall part" not shape_has "$launcher" shape-before 170 20
require "the window slides out" slide_out "$launcher"
wy=$WY

dialog_shown() { DIALOG=$(window_titled 設定) && [ -n "$DIALOG" ]; }
dialog_gone() { [ -z "$(window_titled 設定)" ]; }
click_at 11 $((wy + 265))
require "the settings button opens the dialog 設定" wait_until 5 dialog_shown
read_geometry "$DIALOG"
dx=$WX dy=$WY
# The tab button スキン設定: the fourth in the column.
click_at $((dx + 526)) $((dy + 24 + 32 * 3))
sleep 0.3
screenshot skin-tab

# The preview (the skin's top-left corner at (16, 24) in the dialog): right of the tall part the
# built-in outline shows the desktop's colour, a full-face skin its own.
px=$((dx + 16 + 170)) py=$((dy + 24 + 20))
ground=3a3a40
check_pixel "the preview of the built-in skin leaves the ground right of the tall part" $px $py $ground
# The list (at (232, 24) in the dialog): Default, orange.bmp, teal.bmp, zz-broken.bmp.
click_at $((dx + 262)) $((dy + 34))
xdotool key Down
check_pixel "Down chooses orange.bmp of the program folder; the preview shows it" $px $py c06030
xdotool key End
if check "the damaged zz-broken.bmp brings the box 警告" wait_box 警告; then
    screenshot damaged-warning
    xdotool key Return
    check "the box closes" wait_until 3 window_gone "$BOX"
fi
check_pixel "then Default is chosen again" $px $py $ground
xdotool key Down Down
check_pixel "teal.bmp of the user's skin folder in the preview" $px $py 208080

# 画像編集 (at (408, 80) in the dialog, 81 x 25) hands the bitmap to the desktop.
click_at $((dx + 448)) $((dy + 92))
if check "画像編集 opens the bitmap with its application" next_record "$rec"; then
    check_eq "the bitmap handed over" "$skins/teal.bmp" "$(local_path "$(record_get "$REC" '.args[0]')")"
fi

# The "Text Box" red bar (70 x 9 at (332, 208)): a click on its left arrow.
click_at $((dx + 345)) $((dy + 212))
sleep 0.3
screenshot skin-colour-changed

# スキン設定を保存する (137 x 33 at (360, 288)).
click_at $((dx + 428)) $((dy + 304))
skin_saved() { [ "$(ini_get "$ini" Setting skinfile)" == "$skins/teal.bmp" ]; }
check "the skin is written" wait_until 3 skin_saved
keep "$ini" settings-saved.ini
red=$(ini_get "$ini" Setting textboxcolorr)
check "the text box's red is written lowered" test "${red:-255}" -lt 255
check_eq "its green as shown" 255 "$(ini_get "$ini" Setting textboxcolorg)"
check_eq "the status words' colour as shown" 255 "$(ini_get "$ini" Setting statuswordscolorb)"
swatch=$(printf '%02x%s' "${red:-0}" ffff)
check_pixel "the swatch shows the colour saved" $((dx + 367)) $((dy + 264)) "$swatch"
check "the launcher's X shape now takes the skin's outline" shape_has "$launcher" shape-saved 170 20
check "but for the skin's transparent top-left pixel" not in_shape "$ART/shape-saved.txt" 0 0

# フォルダを開く (at (408, 120)) hands the user's skin folder to the desktop.
click_at $((dx + 448)) $((dy + 132))
if check "フォルダを開く opens a folder" next_record "$rec"; then
    opened=$(local_path "$(record_get "$REC" '.args[0]')")
    check_eq "the user's skin folder" "$skins" "${opened%/}"
fi

# 閉じる asks nothing: everything is saved.
click_at $((dx + 568)) $((dy + 304))
check "閉じる closes the dialog without a question" wait_until 5 dialog_gone
check "no question was asked" not _window_titled_up "vopakidock - 確認"
check "the launcher is back" wait_until 3 window_viewable "$launcher"
require "the window slides out" slide_out "$launcher"
wy=$WY
check_pixel "the launcher shows the skin right of the tall part" 170 $((wy + 20)) 208080
check_pixel "and its command box the saved colour" 170 $((wy + 265)) "$swatch"
screenshot launcher-skinned
stop_program "$APP_PID"

# --- started again from a program folder it cannot write to -------------------------------------
chmod a-w "$PROG_DIR"
start_program QT_QPA_PLATFORM=xcb
require "the launcher window appears again" wait_window "$APP_PID"
check "from start-up its X shape is the saved skin's" shape_has "$WIN" shape-restarted 170 20
if check "the window slides out" slide_out "$WIN"; then
    check_pixel "its face is the user's skin" 170 $((WY + 20)) 208080
    screenshot launcher-restarted
fi
stop_program "$APP_PID"
chmod u+w "$PROG_DIR"
