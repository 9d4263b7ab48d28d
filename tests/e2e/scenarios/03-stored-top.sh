# shellcheck shell=bash
# The stored top ([Setting] Top, in twips, 15 to the pixel) places the launcher; a top that would
# put it off the screen is pulled back onto it, and -1 means none stored (bottom on the screen
# bottom). A damaged settings file does not stop the program, and it loses none of its lines.

start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
bottom=$((SCREEN_H - 276))

# top_gives TOP Y: with only that top stored, the launcher comes up at Y.
top_gives() {
    printf '[Setting]\nTop=%s\n' "$1" >"$ini"
    start_program
    if check "Top=$1: the launcher window appears" wait_window "$APP_PID"; then
        check_geometry "Top=$1: launcher geometry" "$WIN" -177 "$2" 180 276
    fi
    stop_program "$APP_PID"
}
top_gives 3000 200
top_gives 99999999 $bottom
top_gives -5000 0
top_gives -1 $bottom

# The damaged file, CRLF throughout. All lines but one are ASCII (control bytes and NUL included);
# the one with bytes that are neither UTF-8 nor Shift_JIS may come back re-encoded, its text intact.
damaged=$T/damaged.ini
printf '%b' \
    '[Setting]\r\n' \
    'maxicon=-5\r\n' \
    '\x01\x02\x03\x7f binary \x1b[0m junk\r\n' \
    'a line without an equals sign\r\n' \
    'nul\x00in=the\x00line\r\n' \
    '=a value without a name\r\n' \
    'Top=3000\r\n' \
    '\xff\xfe\xfd garbage beyond ASCII\r\n' \
    '[unclosed section\r\n' \
    'tail=kept\r\n' >"$damaged"
keep "$damaged" damaged-before.ini
cp "$damaged" "$ini"

start_program
require "damaged file: the launcher window appears" wait_window "$APP_PID"
check_geometry "damaged file: Top=3000 still read" "$WIN" -177 200 180 276
check "damaged file: the program keeps running" stays_alive "$APP_PID" 0.5
stop_program "$APP_PID"
keep "$ini" damaged-after.ini

check_eq "damaged file: [Version] Version written" "$(expected_version_stamp)" "$(ini_get "$ini" Version Version)"
check_eq "damaged file: [Setting] firststartup written" 0 "$(ini_get "$ini" Setting firststartup)"
after=$(hex_lines "$ini")
line_kept() { grep -Fxq -- "$1" <<<"$after" || { log "not in the file any more: $1"; return 1; }; }
n=0
while read -r line; do
    n=$((n + 1))
    grep -Eq '(^| )[89a-f][0-9a-f]( |$)' <<<"$line" && continue # the line beyond ASCII: below
    check "damaged file: line $n kept byte for byte" line_kept "$line"
done < <(hex_lines "$damaged")
check "damaged file: the line beyond ASCII kept its text" grep -aq ' garbage beyond ASCII'$'\r''$' "$ini"
