# shellcheck shell=bash
# e2e-timeout: 60
# A saved skin of 3000 × 3000 pixels whose transparent colour forms a one-pixel checker: its outline
# over the whole picture has millions of rectangles, more than one X request carries. The launcher
# starts with it, takes its outline over the window's own size (the checker shows where the base
# shape leaves the face open) and goes on running; the settings file keeps the skin.

# write_checker FILE SIDE: a 1-bit bitmap, white where x + y is even (the top-left pixel: the
# transparent colour), black elsewhere.
write_checker() {
    perl -e '
        my $side = $ARGV[0]; my $rowBytes = int(($side + 31) / 32) * 4; my $size = $rowBytes * $side;
        print "BM", pack("V3", 62 + $size, 0, 62),
            pack("V3v2V6", 40, $side, $side, 1, 1, 0, $size, 2835, 2835, 2, 2), pack("C8", 255, 255, 255, 0, 0, 0, 0, 0);
        my $pad = "\0" x ($rowBytes - $side / 8);
        for (my $y = $side - 1; $y >= 0; $y--) { print(($y % 2 ? "\xAA" : "\x55") x ($side / 8), $pad) }
    ' "$2" >"$1"
}

start_xvfb
skin=$PROG_DIR/checker.bmp
write_checker "$skin" 3000
printf '[Setting]\nfirststartup=0\nskinfile=%s\n' "$skin" >"$PROG_DIR/$LOGIN.ini"

start_program
require "the launcher window appears" wait_window "$APP_PID"
check "it goes on running" stays_alive "$APP_PID" 2
require "its shape can be read" save_shape "$WIN" shape
# Right of the base shape's tall part the face is open: there the outline is the checker's.
check "the skin's opaque pixel (171, 20) is in the outline" in_shape "$ART/shape.txt" 171 20
check "its transparent neighbour (170, 20) is not" not in_shape "$ART/shape.txt" 170 20
check "its transparent neighbour (171, 21) is not" not in_shape "$ART/shape.txt" 171 21
check "nothing of the outline lies beyond the window" \
    awk -v w="$WW" -v h="$WH" '$1 + $3 > w || $2 + $4 > h {bad = 1} END {exit bad}' "$ART/shape.txt"
check "it slides out" slide_out "$WIN"
screenshot launcher-out "$WX" "$WY" "$WW" "$WH"
stop_program "$APP_PID"
check_eq "the skin stays saved" "$skin" "$(ini_get "$PROG_DIR/$LOGIN.ini" Setting skinfile)"
check "nothing on stderr about the X connection" not grep -q 'X11 connection' "$APP_ERR"
