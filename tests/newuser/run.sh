#!/usr/bin/env bash
# The game tried as a new player tries it, on a private X server:
#   launcher -> its start button writes config.ini and starts grumlet ->
#   the intro is clicked away -> the main menu starts a new game with the
#   mouse -> the two story pictures are clicked away -> the world map starts
#   level 0 -> the hero runs and jumps on the keyboard -> Escape pauses and the
#   pause menu resumes, the hero runs back -> closing the window through the window manager ends
#   the game -> closing the launcher ends it too; no process is left and both
#   single-instance locks are free.
#
# Usage: run.sh GAME_FOLDER [OUTPUT_FOLDER]
#   GAME_FOLDER   a complete game folder (build/dist); it is copied, never changed
#   OUTPUT_FOLDER where the screenshots and logs go (default: a new temporary folder)
#
# Needs Xvfb, openbox, xdotool, wmctrl, ImageMagick and flock
# (scripts/install-deps.sh installs them). Reads no standard input.
#
# Click positions are the menus' own layout fractions of the game window
# (the game runs full screen at the Xvfb size the launcher offers):
#   main menu first item   (W / 1.18,        H / 1.2)
#   world map "choose"     (W - W div 10,    H - H / 6)
#   pause menu first item  (W / 2,           H / 2)
#   launcher start button  (161, 264) inside its 477 x 289 window
set -euo pipefail

DIST="${1:?usage: run.sh GAME_FOLDER [OUTPUT_FOLDER]}"
DIST="$(cd "$DIST" && pwd)"
OUT="${2:-}"
SCALE="${NEWUSER_TIMEOUT_SCALE:-1}"    # stretches every wait on a slow machine

for tool in Xvfb openbox xdotool wmctrl import compare convert flock xwininfo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "newuser: '$tool' is missing; run scripts/install-deps.sh" >&2
        exit 1
    fi
done
for f in grumlet launcher config.ini; do
    [ -e "$DIST/$f" ] || { echo "newuser: $DIST/$f is missing (build first)" >&2; exit 1; }
done

WORK="$(mktemp -d "${TMPDIR:-/tmp}/newuser.XXXXXX")"
[ -n "$OUT" ] || OUT="$WORK/out"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
rm -f "$OUT"/*.png "$OUT"/*.log

GAME="$WORK/game"
XVFB_PID="" WM_PID="" LAUNCHER_PID="" GAME_PID=""

say() { echo "newuser: $*"; }

cleanup() {
    local status=$?
    # Only what this script started (or the game its launcher started).
    stop_processes $GAME_PID $LAUNCHER_PID $WM_PID $XVFB_PID
    [ -f "$GAME/debug.log" ] && cp "$GAME/debug.log" "$OUT/debug.log"
    rm -rf "$GAME" "$WORK/run"
    [ "$OUT" = "$WORK/out" ] || rm -rf "$WORK"
    if [ "$status" -ne 0 ]; then
        echo "newuser: FAILED; screenshots and logs in $OUT" >&2
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "newuser: FAIL: $*" >&2
    shot "failure" || true
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"

shot() { import -window root "$OUT/$1.png"; }

# Mean brightness 0..1 of a screenshot.
brightness() { convert "$OUT/$1.png" -colorspace Gray -format "%[fx:mean]" info:; }

# Share of pixels (0..1) that differ clearly between two screenshots, within
# the band of the screen given as a geometry (WxH+X+Y).
changed() {
    local band="$3" n total
    convert "$OUT/$1.png" -crop "$band" +repage "$WORK/band-a.png"
    convert "$OUT/$2.png" -crop "$band" +repage "$WORK/band-b.png"
    n=$(compare -fuzz 12% -metric AE "$WORK/band-a.png" "$WORK/band-b.png" null: 2>&1 || true)
    n=${n%% *}
    total=$(convert "$WORK/band-a.png" -format "%[fx:w*h]" info:)
    awk -v n="$n" -v t="$total" 'BEGIN { printf "%.4f", n / t }'
}


# A click held long enough for a slow frame to see it.
click_at() {
    xdotool mousemove --sync "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
}

tap() {
    xdotool keydown "$1"
    sleep 0.3
    xdotool keyup "$1"
}

log_has() { grep -aqF -- "$1" "$GAME/debug.log"; }
log_count() { grep -acF -- "$1" "$GAME/debug.log" || true; }

lock_free() { flock -n "$XDG_RUNTIME_DIR/$1.lock" true; }

# The game's own window: titled "Tamblewick", not the launcher's.
find_game_window() {
    local id
    for id in $(xdotool search --name '^Tamblewick$' 2>/dev/null); do
        if [ "$(xdotool getwindowpid "$id" 2>/dev/null)" != "$LAUNCHER_PID" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Processes whose program lies in the copied game folder.
game_processes() {
    local p exe
    for p in /proc/[0-9]*; do
        exe=$(readlink "$p/exe" 2>/dev/null) || continue
        case "$exe" in "$GAME"/*) echo "${p#/proc/} $exe" ;; esac
    done
}

# --- A private game folder and X server --------------------------------------
cp -r "$DIST" "$GAME"
rm -rf "$GAME/profiles" "$GAME/debug.log" "$GAME/autorun"
# As shipped: intro on, log on (the log tells how far the game got).
sed -i -e 's/^intro=.*/intro=1/' -e 's/^log=.*/log=1/' "$GAME/config.ini"
grep -q '^log=1' "$GAME/config.ini" || fail "config.ini has no log key to switch on"

start_private_desktop
say "X server $DISPLAY"

# --- The launcher --------------------------------------------------------------
( cd "$WORK" && exec "$GAME/launcher" ) >"$OUT/launcher.log" 2>&1 &
LAUNCHER_PID=$!
wait_for 30 "the launcher window did not appear" \
    xdotool search --onlyvisible --name '^Velmora Games Launcher$'
LAUNCHER_WIN=$(xdotool search --onlyvisible --name '^Velmora Games Launcher$' | head -n1)
pause_for 1
shot 01-launcher
eval "$(xdotool getwindowgeometry --shell "$LAUNCHER_WIN")"
[ "$WIDTH" = 477 ] && [ "$HEIGHT" = 289 ] || fail "launcher window is ${WIDTH}x${HEIGHT}, not 477x289"
say "launcher at $X,$Y; ticking full screen and pressing its start button"
click_at $((X + 255)) $((Y + 211))     # the full-screen check box (the shipped file asks for a window)
pause_for 1
click_at $((X + 161)) $((Y + 264))

wait_for 30 "the start button did not write full_screen=1 into config.ini" \
    grep -q '^full_screen=1' "$GAME/config.ini"
grep -q '^res_x=1280' "$GAME/config.ini" && grep -q '^res_y=1024' "$GAME/config.ini" ||
    fail "config.ini does not hold the screen's mode 1280x1024: $(grep res_ "$GAME/config.ini" | tr '\n' ' ')"
wait_for 60 "the game window did not appear after the start button" find_game_window
GAME_WIN=$(find_game_window)
GAME_PID=$(xdotool getwindowpid "$GAME_WIN")
[ "$(readlink "/proc/$GAME_PID/exe")" = "$GAME/grumlet" ] ||
    fail "the window's process is not the game of this folder"
say "game started (pid $GAME_PID)"

# The game's window, full screen: click positions are fractions of it.
wait_for 30 "the game window is not full screen" \
    bash -c "xdotool getwindowgeometry --shell $GAME_WIN | grep -qx 'WIDTH=1280'"
eval "$(xdotool getwindowgeometry --shell "$GAME_WIN")"
GX=$X GY=$Y GW=$WIDTH GH=$HEIGHT
gx() { awk -v o="$GX" -v w="$GW" -v f="$1" 'BEGIN { printf "%d", o + f * w + 0.5 }'; }
gy() { awk -v o="$GY" -v h="$GH" -v f="$1" 'BEGIN { printf "%d", o + f * h + 0.5 }'; }
xdotool windowactivate --sync "$GAME_WIN" >/dev/null 2>&1 || true

# --- Intro, main menu, story pictures, world map ------------------------------
wait_for 30 "the game wrote no start-up log" log_has "game dir = "
pause_for 3
shot 02-intro
at_least "$(brightness 02-intro)" 0.01 || fail "the intro shows a black screen"
click_at "$(gx 0.5)" "$(gy 0.5)"           # skip the intro
# The logos are dark on black; the menu is a bright picture.
wait_for 30 "a click did not skip the intro" \
    bash -c "import -window root '$WORK/probe.png' &&
             [ \$(convert '$WORK/probe.png' -colorspace Gray -format '%[fx:mean>0.3]' info:) = 1 ]"
pause_for 1
shot 03-main-menu

click_at "$(gx "$(awk 'BEGIN { print 1 / 1.18 }')")" "$(gy "$(awk 'BEGIN { print 1 / 1.2 }')")"
wait_for 30 "the main menu's first item did not start a new game" \
    log_has "laduje splash z splash/intro2_"
pause_for 2
shot 04-story
click_at "$(gx 0.5)" "$(gy 0.5)"
wait_for 30 "a click did not end the first story picture" log_has "laduje splash z splash/intro3_"
pause_for 2
click_at "$(gx 0.5)" "$(gy 0.5)"
wait_for 30 "a click did not end the second story picture" \
    bash -c "[ \$(grep -acF 'SPLASH :: Unloaded' '$GAME/debug.log') -ge 2 ]"
pause_for 2
shot 05-world-map
at_least "$(brightness 05-world-map)" 0.05 || fail "the world map is black"
click_at "$(gx 0.9)" "$(gy "$(awk 'BEGIN { print 1 - 1 / 6 }')")"
wait_for 90 "the world map's choose button did not load level 0" \
    log_has "Koniec ładowania :0"

# --- Play with the keyboard ----------------------------------------------------
# The level fades in with its name; wait until the picture holds still.
wait_steady() {
    local deadline prev now
    deadline=$((SECONDS + $(awk -v s="$1" -v k="$SCALE" 'BEGIN { printf "%d", s * k }')))
    shot steady
    prev=$(brightness steady)
    while :; do
        sleep 1
        shot steady
        now=$(brightness steady)
        awk -v a="$prev" -v b="$now" 'BEGIN { d = a - b; exit !(d < 0.003 && d > -0.003) }' && break
        [ "$SECONDS" -lt "$deadline" ] || fail "the level did not fade in ($2)"
        prev=$now
    done
    rm -f "$OUT/steady.png"
}
wait_steady 60 "level 0"
# Middle band of the screen: trees and ground, no HUD, sky or water.
BAND="${GW}x$((GH * 3 / 10))+0+$((GH / 4))"
shot 06-play
pause_for 1
shot 06-play-idle
xdotool keydown Right
pause_for 2.5
shot 07-running
xdotool keyup Right
xdotool keydown Up
sleep 0.15
shot 08-jump
xdotool keyup Up
IDLE=$(changed 06-play 06-play-idle "$BAND")
RUN=$(changed 06-play-idle 07-running "$BAND")
say "screen change while standing $IDLE, while running $RUN"
at_least "$RUN" 0.15 || fail "holding Right did not move the hero (screen change $RUN)"
at_least "$RUN" "$(awk -v i="$IDLE" 'BEGIN { print 3 * i }')" ||
    fail "running changes the screen little more than standing ($RUN against $IDLE)"

# --- Escape pauses, the pause menu resumes --------------------------------------
pause_for 1
tap Escape
pause_for 2
shot 09-pause
pause_for 1
shot 09-pause-again
STILL=$(changed 09-pause 09-pause-again "$BAND")
FROM_PLAY=$(changed 08-jump 09-pause "$BAND")
say "pause: change from play $FROM_PLAY, change while paused $STILL"
at_least "$FROM_PLAY" 0.15 || fail "Escape did not leave the play screen"
at_least 0.01 "$STILL" || fail "the paused screen still moves ($STILL)"
click_at "$(gx 0.5)" "$(gy 0.5)"           # first item: back to the game
pause_for 3
shot 10-resumed
xdotool keydown Left
pause_for 2
shot 11-running-back
xdotool keyup Left
BACK=$(changed 09-pause 10-resumed "$BAND")
MOVING=$(changed 10-resumed 11-running-back "$BAND")
say "resume: change from the pause screen $BACK, running left after it $MOVING"
at_least "$BACK" 0.15 || fail "the pause menu's first item did not return to the game"
at_least "$MOVING" 0.15 || fail "the hero does not run after resuming (screen change $MOVING)"

# --- Closing -------------------------------------------------------------------
say "closing the game window through the window manager"
CLOSED_AT=$SECONDS
wmctrl -i -c "$GAME_WIN"
wait_for 30 "the game did not end after its window was closed" \
    bash -c "! kill -0 $GAME_PID"
GAME_PID=""
say "the game ended $((SECONDS - CLOSED_AT)) s after its window was closed"
lock_free VelmoraGame_Mutex_Name || fail "the game's single-instance lock is still held"
if grep -aqE 'X Error|Segmentation|Aborted|core dumped|terminate called' "$OUT/launcher.log"; then
    fail "the game reported a crash: $(grep -aE 'X Error|Segmentation|Aborted|terminate' "$OUT/launcher.log" | head -n3)"
fi

LAUNCHER_WIN=$(xdotool search --name '^Velmora Games Launcher$' | while read -r w; do
    [ "$(xdotool getwindowpid "$w" 2>/dev/null)" = "$LAUNCHER_PID" ] && echo "$w"; done | head -n1)
[ -n "$LAUNCHER_WIN" ] || fail "the launcher's window is gone while the launcher runs"
wmctrl -i -c "$LAUNCHER_WIN"
wait_for 30 "the launcher did not end after its window was closed" \
    bash -c "! kill -0 $LAUNCHER_PID"
LAUNCHER_STATUS=0
wait "$LAUNCHER_PID" || LAUNCHER_STATUS=$?
LAUNCHER_PID=""
[ "$LAUNCHER_STATUS" -eq 0 ] || fail "the launcher ended with status $LAUNCHER_STATUS"
lock_free VelmoraLauncher_Mutex_Grumlet || fail "the launcher's single-instance lock is still held"

LEFT=$(game_processes)
[ -z "$LEFT" ] || fail "processes of the game folder still run: $LEFT"
say "passed; screenshots in $OUT"
