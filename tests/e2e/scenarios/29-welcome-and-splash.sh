# shellcheck shell=bash
# e2e-timeout: 120
# The first windows. A first start shows the welcome screen (page 1, 次へ to page 2, Vopaki Dock
# 起動！！), then the splash screen with the version, and about 1.3 s later the launcher parked at
# its edge; "firststartup" = 0 is in the file before the welcome screen shows. The next start shows
# neither screen (with "ifopenlogo" 0), and with "ifopenlogo" 1 the splash screen comes first. The
# welcome screen closed from outside still leads on. A first start killed while the welcome screen
# shows, in a program folder the program may not write, does not show it again. Screenshots of both
# pages and the splash are kept, also at twice the scale.

start_xvfb 1024x768
ini=$PROG_DIR/${LOGIN:?}.ini

# watch_start: after a start, notes which first screens show (SAW_WELCOME, SAW_SPLASH) until the
# launcher is up (WIN), at most 15 s; nothing is clicked.
_watch_step() {
    [ -n "$(first_screen "$APP_PID" "$WELCOME_TITLE")" ] && SAW_WELCOME=1
    [ -n "$(first_screen "$APP_PID" "$SPLASH_TITLE")" ] && SAW_SPLASH=1
    _one_viewable_window "$APP_PID"
}
watch_start() {
    SAW_WELCOME=0 SAW_SPLASH=0
    wait_until 15 _watch_step
}

# light_pixels X Y W H: how many pixels of the rectangle's middle rows are light (text on black).
light_pixels() {
    local x y points=()
    for y in $(($2 + $4 / 2 - 1)) $(($2 + $4 / 2 + 1)); do
        for ((x = $1; x < $1 + $3; x++)); do points+=("$x" "$y"); done
    done
    local n=0 rgb
    while read -r _ _ rgb; do
        (((16#${rgb:0:2}) > 96 || (16#${rgb:2:2}) > 96)) && n=$((n + 1))
    done < <("$E2E_TOOLS/screenshot" --pixel "${points[@]}")
    echo "$n"
}

# first_start SCALE: a first start at QT_SCALE_FACTOR=SCALE, through both pages and the splash.
first_start() {
    local scale=$1 tag=$1x
    rm -f "$ini"
    start_program QT_SCALE_FACTOR="$scale"
    require "$tag: the welcome screen shows" wait_until 10 _window_titled_up "$WELCOME_TITLE"
    local welcome
    welcome=$(window_titled "$WELCOME_TITLE")
    check_eq "$tag: no launcher yet" "" "$(launcher_windows "$APP_PID")"
    check_eq "$tag: [Setting] firststartup is 0 before any window" 0 "$(ini_get "$ini" Setting firststartup)"
    read_geometry "$welcome"
    check_eq "$tag: welcome size" "$((422 * scale))x$((248 * scale))" "${WW}x$WH"
    check_eq "$tag: welcome centred" "$(((SCREEN_W - WW) / 2)) $(((SCREEN_H - WH) / 2))" "$WX $WY"
    sleep 0.3
    screenshot "welcome-page1-$tag" "$WX" "$WY" "$WW" "$WH"
    # Page 1's picture: the light-blue arrow over the desktop's blue.
    check "$tag: page 1 shows its arrow" \
        test "$(pixel $((WX + (64 + 19) * scale)) $((WY + (56 + 92) * scale)))" == c0c0ff
    welcome_next "$welcome"
    sleep 0.3
    check "$tag: after 次へ the welcome screen is still there" window_viewable "$welcome"
    screenshot "welcome-page2-$tag" "$WX" "$WY" "$WW" "$WH"
    check "$tag: page 2 differs from page 1" not cmp -s "$ART/welcome-page1-$tag.png" "$ART/welcome-page2-$tag.png"
    welcome_start "$welcome"
    local t0
    t0=$(now_ms)
    require "$tag: the splash screen shows" wait_until 5 _window_titled_up "$SPLASH_TITLE"
    local splash
    splash=$(window_titled "$SPLASH_TITLE")
    check "$tag: the welcome screen is gone" wait_until 3 window_gone "$welcome"
    read_geometry "$splash"
    check_eq "$tag: splash size" "$((253 * scale))x$((199 * scale))" "${WW}x$WH"
    # (to a pixel: at twice the scale, half a pixel of the centre is rounded either way)
    check "$tag: splash centred ($WX,$WY)" test $((WX - (SCREEN_W - WW) / 2)) -ge -1 -a $((WX - (SCREEN_W - WW) / 2)) -le 1 \
        -a $((WY - (SCREEN_H - WH) / 2)) -ge -1 -a $((WY - (SCREEN_H - WH) / 2)) -le 1
    check_eq "$tag: splash not in the taskbar (a splash window)" _NET_WM_WINDOW_TYPE_SPLASH \
        "$(xprop -id "$splash" _NET_WM_WINDOW_TYPE | sed 's/.* = //; s/,.*//')"
    screenshot "splash-$tag" "$WX" "$WY" "$WW" "$WH"
    # The version line, right of centre below the name, where the logo itself is black.
    check "$tag: the version line is drawn" \
        test "$(light_pixels $((WX + 112 * scale)) $((WY + 144 * scale)) $((121 * scale)) $((17 * scale)))" -gt $((20 * scale))
    # shellcheck disable=SC2034 # read by wait_window: the launcher at this scale
    local LAUNCHER_SIZE=$((180 * scale))x$((276 * scale))
    require "$tag: the launcher comes after the splash" wait_window "$APP_PID" 10
    local took=$(($(now_ms) - t0))
    log "$tag: the launcher came $took ms after the start button"
    check "$tag: the splash showed about 1.3 s (came after $took ms)" test "$took" -ge 1100
    check "$tag: the splash is gone" window_gone "$splash"
    [ "$scale" == 1 ] && check_geometry "$tag: the launcher is parked at its edge" "$WIN" -177 $((SCREEN_H - 276)) 180 276
    keep "$ini" "settings-first-$tag.ini"
    stop_program "$APP_PID"
}

first_start 1
first_start 2

# --- later starts -------------------------------------------------------------------------------
printf '[Setting]\nfirststartup=0\nifopenlogo=0\n' >"$ini"
start_program
if check "ifopenlogo 0: the launcher comes" watch_start; then
    check_eq "ifopenlogo 0: no welcome screen" 0 "$SAW_WELCOME"
    check_eq "ifopenlogo 0: no splash screen" 0 "$SAW_SPLASH"
fi
stop_program "$APP_PID"

printf '[Setting]\nfirststartup=0\nifopenlogo=1\n' >"$ini"
start_program
if check "ifopenlogo 1: the launcher comes" watch_start; then
    check_eq "ifopenlogo 1: no welcome screen" 0 "$SAW_WELCOME"
    check_eq "ifopenlogo 1: the splash screen came first" 1 "$SAW_SPLASH"
fi
stop_program "$APP_PID"

# "firststartup" that is no number reads as 0, as its leading digits: not a first start.
printf '[Setting]\nfirststartup=yes\nifopenlogo=0\n' >"$ini"
start_program
if check "firststartup=yes: the launcher comes" watch_start; then
    check_eq "firststartup=yes: no welcome screen" 0 "$SAW_WELCOME"
fi
stop_program "$APP_PID"

# --- the welcome screen closed from outside (it has no close box) -------------------------------
rm -f "$ini"
start_program
if check "closed from outside: the welcome screen shows" wait_until 10 _window_titled_up "$WELCOME_TITLE"; then
    welcome=$(window_titled "$WELCOME_TITLE")
    "$E2E_TOOLS/wmdelete" "$welcome"
    check "closed from outside: the welcome screen closes" wait_until 3 window_gone "$welcome"
    check "closed from outside: the program goes on to the launcher" wait_window "$APP_PID" 10
fi
check "closed from outside: the program still runs" alive "$APP_PID"
stop_program "$APP_PID"

# --- a first start killed while the welcome screen shows, the program folder read-only ----------
if [ "$(id -u)" -eq 0 ]; then
    APP_USER=nobody
    if ! id -u "$APP_USER" >/dev/null 2>&1 || ! as_app_user true 2>/dev/null; then
        skip "read-only program folder: running as root, and cannot switch to '$APP_USER' (setpriv)"
        exit 0
    fi
    chmod 0755 "$T"
    make_user_dirs "$T/ro-home"
    chown -R "$APP_USER:" "$T/ro-home"
fi
rm -f "$ini"
chmod 0555 "$PROG_DIR"
login=$(as_app_user id -un)
xdg_ini=$APP_CONFIG/vopakidock/$login.ini
start_program
if check "read-only folder: the welcome screen shows" wait_until 10 _window_titled_up "$WELCOME_TITLE"; then
    check_eq "read-only folder: firststartup 0 in the user's config folder" 0 "$(ini_get "$xdg_ini" Setting firststartup)"
    stop_program "$APP_PID" KILL
    start_program
    if check "after the kill: the next start comes up" watch_start; then
        check_eq "after the kill: no welcome screen again" 0 "$SAW_WELCOME"
    fi
    stop_program "$APP_PID"
fi
