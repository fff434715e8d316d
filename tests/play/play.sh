#!/usr/bin/env bash
# Plays one input script with grumlet-sim in a game folder of its own (it
# shares DIST's data but has its own config.ini, log and profiles), so runs
# never write into the build's game folder and can run side by side.
#
#   play.sh SIM DIST SCRIPT [--set KEY=VALUE]... [grumlet-sim options...]
#
# --set changes a key of the game folder's config.ini.
#
# The exit status is grumlet-sim's: 0 when every way-point was reached (and,
# with --expect-complete, the level was finished without a death), 3 with a
# "FAILED:" line per problem on stderr naming the way-point and the hero's
# position.
set -euo pipefail
if [[ $# -lt 3 ]]; then
    echo "usage: $0 SIM DIST SCRIPT [grumlet-sim options...]" >&2
    exit 2
fi
sim=$(realpath "$1")
dist=$(realpath "$2")
script=$(realpath "$3")
shift 3
game=$(mktemp -d /tmp/grumlet-play-XXXXXX)
trap 'rm -rf "$game"' EXIT
for entry in "$dist"/*/; do
    name=$(basename "$entry")
    [[ $name == profiles ]] && continue
    ln -s "${entry%/}" "$game/$name"
done
cp "$dist/config.ini" "$game/config.ini"
while [[ "${1:-}" == --set ]]; do
    key=${2%%=*}
    # Into [setup], which is no longer the file's last section.
    sed -i -e "/^$key=/d" -e "s/^\[setup\]\$/[setup]\n$2/" "$game/config.ini"
    shift 2
done
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
"$sim" --data "$game" --input "$script" "$@"
