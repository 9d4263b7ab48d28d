# shellcheck shell=bash
# e2e-timeout: 60
# Installed with `cmake --install` into a prefix: the program folder lib/vopakidock holds the
# program and its icon files, bin/vopakidock links to it, the desktop entry is valid and names an
# icon the hicolor theme holds, the manual page reads. The options need no display: --version,
# --help in the locale's language, and an unknown option fails with status 2 and the usage.
# Started from bin/, by root or by an account that may not write the program folder, the launcher
# keeps its settings in $XDG_CONFIG_HOME/vopakidock and parks at the screen's edge.

require "desktop-file-validate is installed" command -v desktop-file-validate
require "man is installed" command -v man
build=$(dirname "$VOPAKI_BIN")
P=$T/prefix
install_into() { cmake --install "$build" --prefix "$P" >"$ART/install.log" 2>&1; }
require "cmake --install into a prefix" install_into

lib=$P/lib/vopakidock
check "the program in lib/vopakidock" test -x "$lib/vopakidock"
for ico in recycle.ICO DEL.ICO V_UP.ICO V_DOWN.ICO; do
    check "$ico beside it" test -f "$lib/$ico"
done
check_eq "bin/vopakidock links to it" ../lib/vopakidock/vopakidock "$(readlink "$P/bin/vopakidock")"
entry=$P/share/applications/vopakidock.desktop
check_eq "the desktop entry is valid (desktop-file-validate says nothing)" "" "$(desktop-file-validate "$entry" 2>&1)"
check_eq "its Exec" vopakidock "$(ini_get "$entry" 'Desktop Entry' Exec)"
check_eq "its Categories" "Utility;" "$(ini_get "$entry" 'Desktop Entry' Categories)"
check_eq "its Japanese comment" 画面の端に隠れる小さなランチャー "$(ini_get "$entry" 'Desktop Entry' 'Comment[ja]')"
icon=$(ini_get "$entry" 'Desktop Entry' Icon)
for size in 16 32 48 256; do
    check "its icon $icon in hicolor at ${size}x$size" test -s "$P/share/icons/hicolor/${size}x$size/apps/$icon.png"
done
man_text() { MANPAGER=cat MANWIDTH=80 man -l "$P/share/man/man1/vopakidock.1" 2>"$ART/man.err"; }
check "the manual page reads" eval 'man_text | grep -q "vopakidock - a small launcher"'

# --- options, without a display ------------------------------------------------------------------
installed=$P/bin/vopakidock
opt() { env -i PATH=/usr/bin:/bin "$@"; }
check_eq "--version" "vopakidock $(sed -n 's/^project(vopakidock VERSION \([0-9.]*\).*/\1/p' "$E2E_SRC/CMakeLists.txt")" \
    "$(opt "$installed" --version)"
check "--help in English" eval 'opt LANG=C.UTF-8 "$installed" --help | grep -q "^Usage: vopakidock"'
check "--help in Japanese" eval 'opt LANG=ja_JP.UTF-8 "$installed" --help | grep -q "^使い方: vopakidock"'
opt "$installed" --bogus >"$ART/bogus.out" 2>"$ART/bogus.err"
check_eq "an unknown option: status 2" 2 $?
check "an unknown option: named, with the usage, on stderr" eval 'grep -q -- "--bogus" "$ART/bogus.err" && grep -q "^Usage" "$ART/bogus.err"'
check_eq "an unknown option: nothing on stdout" "" "$(cat "$ART/bogus.out")"

start_xvfb
# --- the installed launcher, started from bin/ by an account that may write its folder (root) -----
# An installed copy keeps its settings in the user's folder whoever runs it: nothing of it is left in
# the program folder for the package's removal to miss.
check "the mark of an installed copy is beside the program" test -f "$lib/vopakidock.installed"
PROG=$installed
start_program
require "the installed launcher's window appears" wait_window "$APP_PID"
check "it parks at the left edge" wait_until 3 window_x_is "$WIN" -177
stop_program "$APP_PID"
check "its settings file is at \$XDG_CONFIG_HOME/vopakidock/$(id -un).ini" test -f "$APP_CONFIG/vopakidock/$(id -un).ini"
check_eq "nothing is written into the program folder it may write" "" "$(find "$lib" -name '*.ini')"
mv "$APP_CONFIG/vopakidock/$(id -un).ini" "$lib/$(id -un).ini"
printf '[Older]\nkept=1\n' >>"$lib/$(id -un).ini"
start_program
require "started again" wait_window "$APP_PID"
stop_program "$APP_PID"
check_eq "a settings file left there by an older version is taken over" \
    1 "$(ini_get "$APP_CONFIG/vopakidock/$(id -un).ini" Older kept)"
rm -f "$lib/$(id -un).ini"

# --- the installed launcher, started from bin/ by an account that may not write its folder --------
if [ "$(id -u)" -eq 0 ]; then
    APP_USER=nobody
    if ! id -u "$APP_USER" >/dev/null 2>&1 || ! as_app_user true 2>/dev/null; then
        skip "the installed launcher: running as root, and cannot switch to '$APP_USER' (setpriv)"
        exit 0
    fi
    chmod 0755 "$T"
    chown -R "$APP_USER:" "$APP_HOME"
fi
chmod -R a+rX,a-w "$P"
login=$(as_app_user id -un)
require "the program folder is read-only for '$login'" not as_app_user touch "$lib/probe"
PROG=$installed
start_program
require "the installed launcher's window appears" wait_window "$APP_PID"
check "it parks at the left edge" wait_until 3 window_x_is "$WIN" -177
ini=$APP_CONFIG/vopakidock/$login.ini
check "its settings file is at \$XDG_CONFIG_HOME/vopakidock/$login.ini" test -f "$ini"
check_eq "nothing is written into the program folder" "" "$(find "$lib" -newer "$P/bin/vopakidock" -name '*.ini')"
stop_program "$APP_PID"
chmod -R u+w "$P"
