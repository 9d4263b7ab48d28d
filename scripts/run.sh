#!/usr/bin/env bash
# Installs what is missing, builds, and starts the launcher on the current X display.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  echo "vopakidock: no X display (DISPLAY is not set); start it from an X11 desktop session" >&2
  exit 1
fi
bash scripts/deps.sh
bash scripts/build.sh build >/dev/null
exec build/vopakidock
