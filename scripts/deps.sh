#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# Runs apt-get through sudo when not root. Safe to run again: it does nothing once all are present.
set -euo pipefail

PACKAGES=(
  # build
  cmake g++ make pkg-config clang libclang-rt-14-dev clang-format
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-image-formats-plugins qt6-qpa-plugins
  qt6-translations-l10n
  libglib2.0-dev libxcb1-dev libxcb-keysyms1-dev libxcb-shape0-dev libxcb-xtest0-dev libpulse-dev
  libgtest-dev googletest libbenchmark-dev
  # run and end-to-end tests
  xvfb xauth xdotool x11-utils x11-xserver-utils xdg-utils file xclip jq pulseaudio pulseaudio-utils
  fonts-ipaexfont-gothic hicolor-icon-theme adwaita-icon-theme
  # the Debian package and the installed copy
  dpkg-dev desktop-file-utils man-db
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "deps: missing packages (${missing[*]}) and no sudo to install them" >&2; exit 1; }
  SUDO=(sudo)
fi
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
