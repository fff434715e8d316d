#!/usr/bin/env bash
# Fresh machine to a running game: installs the Debian packages, builds the
# game with its default data and starts it windowed from build/dist/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-game: no display found; starting the game under Xvfb (nothing will be visible)." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/dist/grumlet"
fi
exec "$BUILD_DIR/dist/grumlet"
