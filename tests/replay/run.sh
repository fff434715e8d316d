#!/usr/bin/env bash
# A real run replayed: the GL game on a private X server starts level 0 (an
# autorun file), is played by xdotool for a while (running, jumping,
# throwing, a pause left through the pause menu, running back) and closed
# through the window manager. Its last-run.rec must replay headless with
# "replay matches" and leave the hero where the real run left him (the
# game's log names the place), and replay on the GL renderer with a
# screenshot too.
#
# Usage: run.sh GAME_FOLDER [OUTPUT_FOLDER]
# Needs Xvfb, openbox, xdotool, wmctrl (scripts/install-deps.sh installs them).
set -euo pipefail

DIST="$(cd "${1:?usage: run.sh GAME_FOLDER [OUTPUT_FOLDER]}" && pwd)"
OUT="${2:-}"
SCALE="${NEWUSER_TIMEOUT_SCALE:-1}"
for tool in Xvfb openbox xdotool wmctrl; do
    command -v "$tool" >/dev/null 2>&1 || { echo "replay: '$tool' is missing" >&2; exit 1; }
done
for f in grumlet grumlet-sim config.ini; do
    [ -e "$DIST/$f" ] || { echo "replay: $DIST/$f is missing (build first)" >&2; exit 1; }
done

WORK="$(mktemp -d "${TMPDIR:-/tmp}/replay.XXXXXX")"
[ -n "$OUT" ] || OUT="$WORK/out"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
GAME="$WORK/game"
XVFB_PID="" WM_PID="" GAME_PID=""

say() { echo "replay: $*"; }

cleanup() {
    local status=$?
    stop_processes $GAME_PID $WM_PID $XVFB_PID
    [ -f "$GAME/debug.log" ] && cp "$GAME/debug.log" "$OUT/debug.log"
    [ -f "$GAME/last-run.rec" ] && cp "$GAME/last-run.rec" "$OUT/last-run.rec"
    rm -rf "$GAME" "$WORK/run"
    [ "$OUT" = "$WORK/out" ] || rm -rf "$WORK"
    [ "$status" -eq 0 ] || echo "replay: FAILED; logs in $OUT" >&2
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() { echo "replay: FAIL: $*" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"

hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
log_has() { grep -aqF -- "$1" "$GAME/debug.log"; }

# --- A game folder of its own: the program copied (it finds its data beside
# itself), the data shared, a window of 800 x 600, level 0 started directly.
mkdir -p "$GAME"
cp "$DIST/grumlet" "$GAME/"
for name in gfx lvl sfx splash demo; do
    [ -e "$DIST/$name" ] && ln -s "$DIST/$name" "$GAME/$name"
done
cp "$DIST/config.ini" "$GAME/config.ini"
# Into [setup]: the file ends with its [keys] section.
for kv in full_screen=0 res_x=800 res_y=600 intro=0 log=1; do
    sed -i -e "/^${kv%%=*}=/d" -e "s/^\[setup\]\$/[setup]\n$kv/" "$GAME/config.ini"
done
echo 1 >"$GAME/autorun"

start_private_desktop

( cd "$WORK" && exec "$GAME/grumlet" ) >"$OUT/game.log" 2>&1 &
GAME_PID=$!
wait_for 60 "the game window did not appear" xdotool search --onlyvisible --name '^Tamblewick$'
WIN=$(xdotool search --onlyvisible --name '^Tamblewick$' | head -n1)
xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
wait_for 120 "level 0 did not load" log_has "Koniec ładowania :0"
sleep 2
eval "$(xdotool getwindowgeometry --shell "$WIN")"
say "playing level 0 in a ${WIDTH}x${HEIGHT} window"

# --- Play: run, jump while running, throw, pause and resume, run back.
hold Right 1.5
xdotool keydown Right
hold Up 0.3
sleep 0.6
xdotool keyup Right
sleep 0.5
hold space 0.3
sleep 0.5
hold Escape 0.3

sleep 1
xdotool mousemove --window "$WIN" --sync $((WIDTH / 2)) $((HEIGHT / 2))
sleep 0.2
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
sleep 1
hold Left 1.0
hold Up 0.3
sleep 1

say "closing the window"
wmctrl -i -c "$WIN"
wait_for 30 "the game did not end after its window was closed" bash -c "! kill -0 $GAME_PID"
STATUS=0
wait "$GAME_PID" || STATUS=$?
GAME_PID=""
[ "$STATUS" -eq 0 ] || fail "the game ended with status $STATUS"
[ -s "$GAME/last-run.rec" ] || fail "the game left no last-run.rec beside its log"

END=$(grep -a "the run ends with the hero at" "$GAME/debug.log" | tail -n1)
[ -n "$END" ] || fail "the game's log does not say where the run left the hero"
REAL_X=$(sed -E 's/.* x ([^ ]+) y ([^ ]+)$/\1/' <<<"$END")
REAL_Y=$(sed -E 's/.* x ([^ ]+) y ([^ ]+)$/\2/' <<<"$END")
say "the real run left the hero at x $REAL_X y $REAL_Y ($(stat -c %s "$GAME/last-run.rec") bytes recorded)"

# --- Replays, headless and on the GL renderer, in the same folder.
unset DISPLAY
export SDL_VIDEODRIVER=offscreen
REPLAY=$("$DIST/grumlet-sim" --data "$GAME" --replay "$GAME/last-run.rec" --trace "$OUT/replay.jsonl" 2>&1) ||
    fail "the headless replay failed: $REPLAY"
grep -qx "replay matches" <<<"$REPLAY" || fail "no 'replay matches': $REPLAY"
SUMMARY=$(grep '^{' <<<"$REPLAY" | tail -n1)
grep -qF "\"PlayerX\":$REAL_X," <<<"$SUMMARY" && grep -qF "\"PlayerY\":$REAL_Y," <<<"$SUMMARY" ||
    fail "the replay left the hero elsewhere: real x $REAL_X y $REAL_Y, replay $SUMMARY"
say "headless replay matches and ends at x $REAL_X y $REAL_Y"
# What the replayed run did, pass by pass: it ran, jumped, threw and paused.
PLAYED=$(awk '
    function num(key) {
        if (!match($0, "\"" key "\":-?[0-9.e+-]+")) return 0
        return substr($0, RSTART + length(key) + 3, RLENGTH - length(key) - 3) + 0
    }
    # The hero is placed within the first passes of the level.
    NR == 10 || (NR > 10 && num("PlayerX") < lo) { lo = num("PlayerX") }
    NR == 10 || (NR > 10 && num("PlayerX") > hi) { hi = num("PlayerX") }
    num("PlayerSpeedY") > 0.5 { jumped = 1 }
    NR == 1 { ammo = num("PlayerAmmo") }
    num("PlayerAmmo") < ammo { threw = 1 }
    num("GameState") == 5 { paused = 1 }
    END { printf "ran %.1f jumped %d threw %d paused %d", hi - lo, jumped, threw, paused }' \
    "$OUT/replay.jsonl")
say "the run $PLAYED"
grep -qE '^ran ([3-9]|[1-9][0-9]+)\.[0-9] jumped 1 threw 1 paused 1$' <<<"$PLAYED" ||
    fail "the real run was not played as meant (running at least 3 units, a jump, a throw, a pause): $PLAYED"

# On GL (software-rendered, slow) the first 300 passes with a picture of the last.
PASSES=$(sed -E 's/.*"passes":([0-9]+).*/\1/' <<<"$SUMMARY")
GL_PASSES=$((PASSES < 300 ? PASSES : 300))
GL=$("$DIST/grumlet-sim" --data "$GAME" --replay "$GAME/last-run.rec" --video gl --frames "$GL_PASSES" \
    --screenshot "$((GL_PASSES - 1)):$OUT/replay-gl.png" 2>&1) || fail "the GL replay failed: $GL"
grep -q "^replay matches" <<<"$GL" || fail "no 'replay matches' on GL: $GL"
[ -s "$OUT/replay-gl.png" ] || fail "the GL replay took no screenshot"
say "GL replay matches over $GL_PASSES passes; screenshot $OUT/replay-gl.png"
[ ! -e "$GAME/profiles/profile0/profile.rdf.tmp" ] || fail "a replay left a profile being written"
say "passed"
