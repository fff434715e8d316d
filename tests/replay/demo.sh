#!/usr/bin/env bash
# The shipped demo replays matching (headless, in a game folder of its own,
# writing no profile there); a truncated or damaged recording and one made
# with other data are refused with the reason and exit status 2.
#
# Usage: demo.sh SIM DIST
set -euo pipefail
sim=$(realpath "$1")
dist=$(realpath "$2")
demo="$dist/demo/level0.rec"
[[ -f $demo ]] || { echo "demo.sh: $demo is missing (build first)" >&2; exit 1; }
work=$(mktemp -d /tmp/grumlet-demo-XXXXXX)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

fail() { echo "demo.sh: FAIL: $*" >&2; exit 1; }

# A game folder sharing the shipped data.
game="$work/game"
mkdir "$game"
for entry in "$dist"/*/; do
    name=$(basename "$entry")
    [[ $name == profiles ]] && continue
    ln -s "${entry%/}" "$game/$name"
done
cp "$dist/config.ini" "$game/config.ini"

out=$("$sim" --data "$game" --replay "$demo" 2>&1) || fail "the shipped demo does not replay: $out"
grep -qx "replay matches" <<<"$out" || fail "no 'replay matches' line: $out"
[[ ! -e $game/profiles ]] || fail "the replay wrote a profile into the game folder"
echo "demo.sh: the shipped demo replays matching"

# refused FILE REASON: the replay exits 2 naming the reason.
refused() {
    local status=0 out
    out=$("$sim" --data "${3:-$game}" --replay "$1" 2>&1) || status=$?
    [[ $status -eq 2 ]] || fail "$1: exit status $status, not 2: $out"
    grep -qF -- "$2" <<<"$out" || fail "$1: no '$2' in: $out"
    grep -qF "cannot be replayed" <<<"$out" || fail "$1: the message does not say what failed: $out"
    echo "demo.sh: $(basename "$1") refused: $(grep -F "$2" <<<"$out" | head -n1)"
}

size=$(stat -c %s "$demo")
head -c $((size / 2)) "$demo" >"$work/half.rec"
refused "$work/half.rec" "truncated"
head -c 20 "$demo" >"$work/header.rec"
refused "$work/header.rec" "truncated"
cp "$demo" "$work/damaged.rec"
printf '\x7f' | dd of="$work/damaged.rec" bs=1 seek=$((size * 2 / 3)) conv=notrunc status=none
refused "$work/damaged.rec" "damaged"
printf 'not a recording at all' >"$work/text.rec"
refused "$work/text.rec" "not a recording of this game"

# Another data set: one level file changed.
other="$work/other"
mkdir "$other"
for name in gfx sfx splash demo; do ln -s "$dist/$name" "$other/$name"; done
cp -r "$dist/lvl" "$other/lvl"
cp "$dist/config.ini" "$other/config.ini"
echo >>"$other/lvl/level0/info.rdi"
refused "$demo" "recorded with other game data" "$other"
echo "demo.sh: passed"
