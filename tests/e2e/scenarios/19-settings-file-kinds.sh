# shellcheck shell=bash
# A settings file that is no plain file, or one the user made read-only, is left as it is: a FIFO
# (nobody writing to it) or a link to an endless device does not hold up start-up: the launcher
# starts with its defaults, says once on standard error that the file is not read, and nothing is
# written over it. A read-only file (0444) is read, never replaced, and standard error says once
# that it is read-only. Temporary files left beside the file by writes cut short are removed at the
# next start.

start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini

# settings_lines: the lines of the program's standard error about its settings file.
settings_lines() { grep -c 'settings file' "$APP_ERR"; }

# --- a FIFO ------------------------------------------------------------------------------------
mkfifo "$ini"
start_program
check "FIFO: the launcher window appears" wait_window "$APP_PID"
check "FIFO: standard error says the settings file is not a plain file" \
    wait_until 3 grep -q "settings file $ini is not a plain file" "$APP_ERR"
check_eq "FIFO: one line about it" 1 "$(settings_lines)"
stop_program "$APP_PID"
check "FIFO: it is still a FIFO" test -p "$ini"
check_eq "FIFO: no file written beside it" "" "$(find "$PROG_DIR" -name ".$LOGIN.ini.*")"
rm -f "$ini"

# --- a link to /dev/zero -----------------------------------------------------------------------
ln -s /dev/zero "$ini"
start_program
check "/dev/zero: the launcher window appears" wait_window "$APP_PID"
check "/dev/zero: standard error says the settings file is not a plain file" \
    wait_until 3 grep -q "settings file $ini is not a plain file" "$APP_ERR"
check_eq "/dev/zero: one line about it" 1 "$(settings_lines)"
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$APP_PID/status")
check "/dev/zero: the program holds no endless read (resident ${rss_kb} kB < 400 MB)" test "${rss_kb:-0}" -lt 409600
stop_program "$APP_PID"
check_eq "/dev/zero: the link still names the device" /dev/zero "$(readlink "$ini")"
rm -f "$ini"

# --- a read-only file --------------------------------------------------------------------------
printf '[Setting]\nfirststartup=0\nmaxicon=30\n[Version]\nVersion=1\n' >"$ini"
chmod 0444 "$ini"
cp -p "$ini" "$T/read-only.ini"
inode=$(stat -c %i "$ini")
start_program
require "read-only: the launcher window appears" wait_window "$APP_PID"
# The start-up writes (the version stamp) come once the window is up.
check "read-only: standard error says the settings file is read-only" \
    wait_until 5 grep -q "settings file $ini is read-only" "$APP_ERR"
check "read-only: the launcher keeps running" stays_alive "$APP_PID" 1
check_eq "read-only: one line about it" 1 "$(settings_lines)"
check "read-only: the file is as it was" cmp -s "$T/read-only.ini" "$ini"
check_eq "read-only: the same file (not replaced)" "$inode" "$(stat -c %i "$ini")"
check_eq "read-only: its mode" 444 "$(stat -c %a "$ini")"
keep "$ini" read-only-after.ini
stop_program "$APP_PID"
chmod 0644 "$ini"

# --- leftovers of writes cut short -------------------------------------------------------------
# A kill during a write leaves its temporary file beside the settings file; the next start removes
# those written more than a minute ago (a younger one may be another launcher's write in progress).
head -c 100000 /dev/urandom >"$PROG_DIR/.$LOGIN.ini.k1LLed"
touch -d '2 hours ago' "$PROG_DIR/.$LOGIN.ini.k1LLed"
printf 'x' >"$PROG_DIR/.$LOGIN.ini.Young1"
start_program
require "leftovers: the launcher window appears" wait_window "$APP_PID"
check "leftovers: the old temporary file is removed" wait_until 3 not test -e "$PROG_DIR/.$LOGIN.ini.k1LLed"
check "leftovers: the young one is kept" test -f "$PROG_DIR/.$LOGIN.ini.Young1"
check "leftovers: the settings file is read" test -s "$ini"
stop_program "$APP_PID"
