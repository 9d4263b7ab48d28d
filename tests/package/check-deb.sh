#!/usr/bin/env bash
# Builds the Debian package from a build folder (cpack -G DEB) and checks its control data and its
# contents, without installing it.
# Usage: check-deb.sh BUILD-FOLDER
set -uo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if ! (cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
fi
deb=$(find "$out" -maxdepth 1 -name 'vopakidock_*.deb' | head -n1)
[ -n "$deb" ] || { echo "FAIL: no vopakidock_*.deb written"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
info=$(dpkg-deb -I "$deb")
contents=$(dpkg-deb -c "$deb")
echo "$info"
echo "$contents"

fails=0
# has WHAT REGEX TEXT
has() {
    if grep -Eq -- "$2" <<<"$3"; then
        echo "ok: $1"
    else
        echo "FAIL: $1"
        fails=$((fails + 1))
    fi
}
has "the package's name" '^ Package: vopakidock$' "$info"
has "its version is the project's ($version)" "^ Version: ${version//./\\.}$" "$info"
has "it depends on Qt's widgets, found from the libraries" '^ Depends: .*libqt6widgets6' "$info"
has "it depends on the C library, found from the libraries" '^ Depends: .*libc6' "$info"
has "Qt's X11 platform plugin is a dependency" '^ Depends: .*qt6-qpa-plugins' "$info"
has "Qt's Japanese texts are a dependency" '^ Depends: .*qt6-translations-l10n' "$info"
has "the sound server's library is recommended" '^ Recommends: .*libpulse0' "$info"
has "GIO is recommended" '^ Recommends: .*libglib2\.0-0' "$info"
has "the program in its folder, executable" '^-rwxr-xr-x .* \./usr/lib/vopakidock/vopakidock$' "$contents"
has "the mark of an installed copy beside it" ' \./usr/lib/vopakidock/vopakidock\.installed$' "$contents"
has "the user guide beside it" ' \./usr/lib/vopakidock/guide/index\.html$' "$contents"
has "its help pages" ' \./usr/lib/vopakidock/guide/help/index\.html$' "$contents"
for ico in recycle.ICO DEL.ICO V_UP.ICO V_DOWN.ICO; do
    has "$ico beside the program" " \./usr/lib/vopakidock/$ico$" "$contents"
done
has "a link in /usr/bin" ' \./usr/bin/vopakidock -> \.\./lib/vopakidock/vopakidock$' "$contents"
has "the desktop entry" ' \./usr/share/applications/vopakidock\.desktop$' "$contents"
has "the icon in the hicolor theme" ' \./usr/share/icons/hicolor/256x256/apps/vopakidock\.png$' "$contents"
has "the manual page" ' \./usr/share/man/man1/vopakidock\.1' "$contents"
if grep -Eq '(unit_tests|gui_tests|recorder|shapeprobe)$' <<<"$contents"; then
    echo "FAIL: test programs in the package"
    fails=$((fails + 1))
fi
[ "$fails" -eq 0 ]
