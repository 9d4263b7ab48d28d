# shellcheck shell=bash
# When the program may not write its own folder, the settings file goes to the per-user
# configuration folder: $XDG_CONFIG_HOME/vopakidock/<login>.ini, or ~/.config/vopakidock/<login>.ini
# without XDG_CONFIG_HOME; the folder is created as needed. A settings file the user kept in that
# program folder is copied there once and used from then on; the original stays as it was.
#
# chmod does not stop root, so as root the program runs as an unprivileged account and the
# folder, owned by root, is read-only for it.

start_xvfb
chmod 0555 "$PROG_DIR"
if [ "$(id -u)" -eq 0 ]; then
    APP_USER=nobody
    if ! id -u "$APP_USER" >/dev/null 2>&1 || ! as_app_user true 2>/dev/null; then
        skip "read-only program folder: running as root, and cannot switch to '$APP_USER' (setpriv)"
        exit 0
    fi
    chmod 0755 "$T" # let that account reach the program and its own folders
fi
login=$(as_app_user id -un)

fresh_home() {
    make_user_dirs "$1"
    [ -n "${APP_USER:-}" ] && chown -R "$APP_USER:" "$1"
    return 0
}

require "the program folder is read-only for '$login'" not as_app_user touch "$PROG_DIR/probe"

fresh_home "$T/home1"
before=$(ls -A "$PROG_DIR")
start_program
require "the launcher window appears" wait_window "$APP_PID"
ini=$APP_CONFIG/vopakidock/$login.ini
if check "settings file at \$XDG_CONFIG_HOME/vopakidock/$login.ini" test -f "$ini"; then
    keep "$ini" settings-xdg.ini
    check_eq "[Version] Version in it" "$(expected_version_stamp)" "$(ini_get "$ini" Version Version)"
    check_eq "[Setting] firststartup in it" 0 "$(ini_get "$ini" Setting firststartup)"
fi
check_eq "program folder contents (unchanged)" "$before" "$(ls -A "$PROG_DIR")"
stop_program "$APP_PID"

fresh_home "$T/home2"
start_program -u XDG_CONFIG_HOME
require "the launcher window appears (no XDG_CONFIG_HOME)" wait_window "$APP_PID"
check "without XDG_CONFIG_HOME: settings file at ~/.config/vopakidock/$login.ini" \
    test -f "$APP_HOME/.config/vopakidock/$login.ini"
stop_program "$APP_PID"

fresh_home "$T/home3"
chmod u+w "$PROG_DIR"
printf '[Setting]\nfirststartup=0\nmaxicon=30\n[item_1]\nappToolTip=メモ帳\n' >"$PROG_DIR/$login.ini"
chmod 0644 "$PROG_DIR/$login.ini"
chmod 0555 "$PROG_DIR"
cp -p "$PROG_DIR/$login.ini" "$T/program-folder.ini"
start_program
require "the launcher window appears (settings file in the program folder)" wait_window "$APP_PID"
copy=$APP_CONFIG/vopakidock/$login.ini
if check "the program folder's settings file is copied to \$XDG_CONFIG_HOME/vopakidock/$login.ini" \
    wait_until 3 test -f "$copy"; then
    check_eq "the copy holds the user's slot" メモ帳 "$(ini_get "$copy" item_1 appToolTip)"
    check_eq "the copy holds the user's settings" 30 "$(ini_get "$copy" Setting maxicon)"
    check "the copy is the file in use (stamped at start-up)" \
        wait_until 3 test "$(ini_get "$copy" Version Version)" == "$(expected_version_stamp)"
    keep "$copy" settings-copied.ini
fi
check "the program folder's settings file is as it was" cmp -s "$T/program-folder.ini" "$PROG_DIR/$login.ini"
stop_program "$APP_PID"
