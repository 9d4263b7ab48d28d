#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 (a debootstrap folder), starts the installed
# program as an ordinary user under Xvfb, removes the package and checks that the user's settings
# file stays. Needs root and the network (it installs debootstrap, Xvfb and xdotool when missing); not
# part of scripts/test.sh, run it by hand before a release.
# Usage: fresh-debian.sh PACKAGE.deb [FOLDER]
set -euo pipefail
deb=$(realpath "$1")
root=${2:-$(mktemp -d /tmp/fresh-debian.XXXXXX)}
display=:$((70 + RANDOM % 20))

cleanup() {
    pkill -f "Xvfb $display" 2>/dev/null || true
    umount "$root/tmp/.X11-unix" "$root/proc" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}
in_root() { chroot "$root" bash -c "$1"; }
as_user() { chroot "$root" su user1 -c "export XDG_RUNTIME_DIR=/tmp/rt1 DISPLAY=$display; $1"; }

for tool in debootstrap Xvfb xdotool; do
    command -v "$tool" >/dev/null || missing="${missing:-} $tool"
done
if [ -n "${missing:-}" ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap xvfb xdotool >/dev/null ||
        fail "installing debootstrap, Xvfb and xdotool"
fi
if [ ! -x "$root/usr/bin/apt-get" ]; then
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.debootstrap.log" 2>&1 ||
        fail "debootstrap (see $root.debootstrap.log)"
fi
cp /etc/resolv.conf "$root/etc/"
mount --bind /proc "$root/proc"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
cp "$deb" "$root/root/"
in_root "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -q /root/$(basename "$deb")" \
    >"$root/install.log" 2>&1 || fail "apt-get install (see $root/install.log)"
echo "ok: installed with apt-get"

in_root "vopakidock --version" | grep -q '^vopakidock [0-9]' || fail "--version"
echo "ok: --version without a display"

Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
sleep 2
in_root "id user1 >/dev/null 2>&1 || useradd -m user1; mkdir -p -m 700 /tmp/rt1; chown user1 /tmp/rt1"
as_user "cd ~ && (vopakidock >/tmp/run.log 2>&1 &)"
for _ in $(seq 50); do
    welcome=$(DISPLAY=$display xdotool search --name '^- Welcome vopakidock' 2>/dev/null | head -n1) || true
    [ -n "$welcome" ] && break
    sleep 0.2
done
[ -n "$welcome" ] || fail "no welcome screen on the first start"
echo "ok: the welcome screen of a first start"
[ -f "$root/home/user1/.config/vopakidock/user1.ini" ] || fail "no settings file in the user's config folder"
echo "ok: the settings file in ~/.config/vopakidock"
# 次へ, then the start button; the splash screen, then the launcher parked at the left edge.
DISPLAY=$display xdotool mousemove --window "$welcome" 348 228 click 1
sleep 1
DISPLAY=$display xdotool mousemove --window "$welcome" 346 222 click 1
parked=""
for _ in $(seq 50); do
    for w in $(DISPLAY=$display xdotool search --name '^vopakidock$' 2>/dev/null); do
        DISPLAY=$display xdotool getwindowgeometry "$w" | grep -q 'Geometry: 180x276' &&
            parked=$(DISPLAY=$display xdotool getwindowgeometry "$w" | sed -n 's/.*Position: \([-0-9]*\),.*/\1/p')
    done
    [ -n "$parked" ] && [ "$parked" -lt 0 ] && break
    sleep 0.2
done
[ -n "$parked" ] && [ "$parked" -lt 0 ] || fail "the launcher is not parked at the edge"
echo "ok: the launcher parked at x = $parked"

in_root "pkill -x vopakidock; sleep 1; apt-get remove -y -q vopakidock" >"$root/remove.log" 2>&1 ||
    fail "apt-get remove (see $root/remove.log)"
[ ! -e "$root/usr/bin/vopakidock" ] && [ ! -e "$root/usr/lib/vopakidock" ] || fail "files left after removal"
[ -f "$root/home/user1/.config/vopakidock/user1.ini" ] || fail "removing the package took the settings file"
echo "ok: removed; the user's settings file stays"
echo "PASS (the fresh system is in $root)"
