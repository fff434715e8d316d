#!/usr/bin/env bash
# The game in a window among others, on a private X server with a window
# manager, as a player switching around his desktop meets it:
#   during play the pointer is kept on the window centre -> another window
#   takes the focus: the level waits in the pause menu and the pointer goes
#   where the player moves it -> minimised, the game sleeps (CPU time from
#   /proc) and comes back still paused -> F11 and Alt+Enter cover the screen
#   and come back, each time writing full_screen to config.ini -> a resized,
#   maximised or window-manager full-screen window shows the whole picture
#   scaled, with bars -> closing the window ends the game -> its recording
#   replays headless and matches.
#
# Usage: desktop.sh GAME_FOLDER [OUTPUT_FOLDER]
#   GAME_FOLDER   a complete game folder (build/dist); it is copied, never changed
#   OUTPUT_FOLDER where the screenshots and logs go (default: a new temporary folder)
#
# Needs Xvfb, openbox, xdotool, wmctrl, xmessage, xwininfo and ImageMagick
# (scripts/install-deps.sh installs them). Reads no standard input.
set -euo pipefail

DIST="${1:?usage: desktop.sh GAME_FOLDER [OUTPUT_FOLDER]}"
DIST="$(cd "$DIST" && pwd)"
OUT="${2:-}"
SCALE="${NEWUSER_TIMEOUT_SCALE:-1}"    # stretches every wait on a slow machine

for tool in Xvfb openbox xdotool wmctrl xmessage xwininfo import compare convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "desktop: '$tool' is missing; run scripts/install-deps.sh" >&2
        exit 1
    fi
done
[ -x "$DIST/grumlet" ] || { echo "desktop: $DIST/grumlet is missing (build first)" >&2; exit 1; }

WORK="$(mktemp -d "${TMPDIR:-/tmp}/desktop.XXXXXX")"
[ -n "$OUT" ] || OUT="$WORK/out"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
rm -f "$OUT"/*.png "$OUT"/*.log

GAME="$WORK/game"
XVFB_PID="" WM_PID="" GAME_PID="" OTHER_PID=""

say() { echo "desktop: $*"; }

cleanup() {
    local status=$?
    stop_processes $GAME_PID $OTHER_PID $WM_PID $XVFB_PID
    [ -f "$GAME/debug.log" ] && cp "$GAME/debug.log" "$OUT/debug.log"
    [ -f "$GAME/config.ini" ] && cp "$GAME/config.ini" "$OUT/config.ini"
    rm -rf "$GAME" "$WORK/run"
    [ "$OUT" = "$WORK/out" ] || rm -rf "$WORK"
    if [ "$status" -ne 0 ]; then
        echo "desktop: FAILED; screenshots and logs in $OUT" >&2
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "desktop: FAIL: $*" >&2
    shot "failure" || true
    exit 1
}


source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"

shot() { import -window root "$OUT/$1.png"; }

log_has() { grep -aqF -- "$1" "$GAME/debug.log"; }
log_count() { grep -acF -- "$1" "$GAME/debug.log" || true; }

# The game window's client area on the screen as GX GY GW GH.
geometry() {
    local info
    info=$(xwininfo -id "$GAME_WIN")
    GX=$(echo "$info" | awk '/Absolute upper-left X/ { print $NF }')
    GY=$(echo "$info" | awk '/Absolute upper-left Y/ { print $NF }')
    GW=$(echo "$info" | awk '/^ *Width:/ { print $NF }')
    GH=$(echo "$info" | awk '/^ *Height:/ { print $NF }')
}
has_size() { geometry && [ "$GW" = "$1" ] && [ "$GH" = "$2" ]; }
viewable() { xwininfo -id "$GAME_WIN" | grep -q 'Map State: IsViewable'; }
wide_enough() { geometry && [ "$GW" -ge 1200 ]; }
pointer_at() {
    eval "$(xdotool getmouselocation --shell)"
    [ "$X" = "$1" ] && [ "$Y" = "$2" ]
}

# Processor time of the game in clock ticks (user + system, from /proc).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"; }

# Mean brightness 0..1 of a region (WxH+X+Y) of a screenshot.
brightness() { convert "$OUT/$1.png" -crop "$2" +repage -colorspace Gray -format "%[fx:mean]" info:; }

# --- A private game folder and X server --------------------------------------
cp -r "$DIST" "$GAME"
rm -rf "$GAME/profiles" "$GAME/debug.log"
# A window of 800 x 600 straight into level 0 (the autorun file), log on.
sed -i -e 's/^intro=.*/intro=0/' -e 's/^log=.*/log=1/' -e 's/^full_screen=.*/full_screen=0/' \
    -e 's/^res_x=.*/res_x=800/' -e 's/^res_y=.*/res_y=600/' "$GAME/config.ini"
for key in intro=0 log=1 full_screen=0 res_x=800 res_y=600; do
    grep -q "^$key\$" "$GAME/config.ini" || fail "config.ini has no ${key%%=*} key to set"
done
echo 1 >"$GAME/autorun"

start_private_desktop

# --- The game in a window, playing --------------------------------------------
( cd "$WORK" && exec "$GAME/grumlet" ) >"$OUT/game.log" 2>&1 &
GAME_PID=$!
wait_for 60 "the game window did not appear" xdotool search --onlyvisible --name '^Tamblewick$'
GAME_WIN=$(xdotool search --onlyvisible --name '^Tamblewick$' | head -n1)
wait_for 30 "the game window is not 800 x 600" has_size 800 600
xdotool windowactivate --sync "$GAME_WIN" >/dev/null 2>&1 || true
wait_for 90 "level 0 did not load" log_has "Koniec ładowania :0"
pause_for 3
geometry
CX=$((GX + GW / 2)) CY=$((GY + GH / 2))
shot 01-play

# While the level is played in the focused window the pointer belongs to it.
xdotool mousemove --sync $((GX + 40)) $((GY + 40))
wait_for 10 "during play the pointer is not kept on the window centre" pointer_at "$CX" "$CY"

# --- Another window takes the focus ------------------------------------------
xmessage -geometry 320x80+940+40 "another program" >/dev/null 2>&1 &
OTHER_PID=$!
wait_for 30 "the other window did not appear" xdotool search --onlyvisible --name '^xmessage$'
OTHER_WIN=$(xdotool search --onlyvisible --name '^xmessage$' | head -n1)
xdotool windowactivate --sync "$OTHER_WIN" >/dev/null 2>&1 || true
wait_for 30 "losing the focus did not pause the level" log_has "paused: the player is away"
# The pointer stays where the player puts it, over the game window too.
xdotool mousemove --sync $((GX + 100)) $((GY + 120))
pause_for 1.5
pointer_at $((GX + 100)) $((GY + 120)) ||
    fail "the game moved the pointer while another window had the focus"
shot 02-away

# --- Minimised: asleep, and still paused when it comes back -------------------
xdotool windowminimize "$GAME_WIN"
wait_for 30 "the game window was not minimised" bash -c "! xwininfo -id $GAME_WIN | grep -q IsViewable"
pause_for 1
HZ=$(getconf CLK_TCK)
T0=$(cpu_ticks) S0=$(date +%s.%N)
sleep 6
T1=$(cpu_ticks) S1=$(date +%s.%N)
SHARE=$(awk -v t=$((T1 - T0)) -v hz="$HZ" -v a="$S0" -v b="$S1" 'BEGIN { printf "%.4f", t / hz / (b - a) }')
say "minimised: $SHARE of a core"
at_least 0.02 "$SHARE" || fail "minimised, the game used $SHARE of a core (at most 0.02)"

wmctrl -i -a "$GAME_WIN"
wait_for 30 "the game window did not come back" viewable
xdotool windowactivate --sync "$GAME_WIN" >/dev/null 2>&1 || true
pause_for 2
shot 03-back
pause_for 1
shot 03-back-again
STILL=$(compare -fuzz 8% -metric AE "$OUT/03-back.png" "$OUT/03-back-again.png" null: 2>&1 || true)
say "back from the task bar: $STILL pixels changed in a second"
[ "${STILL%% *}" -lt 2000 ] || fail "the level resumed by itself ($STILL pixels changed)"

# --- F11 and Alt+Enter ---------------------------------------------------------
for keys in F11 alt+Return; do
    xdotool key "$keys"
    wait_for 30 "$keys did not cover the screen" has_size 1280 1024
    wait_for 10 "$keys did not write full_screen=1" grep -q '^full_screen=1$' "$GAME/config.ini"
    pause_for 1
    shot "04-full-screen-$keys"
    # The 800 x 600 frame fills the width, 960 high: bars of 32 pixels above
    # and below.
    at_least "$(brightness "04-full-screen-$keys" 400x400+440+312)" 0.08 ||
        fail "full screen by $keys shows no picture"
    at_least 0.02 "$(brightness "04-full-screen-$keys" 1280x28+0+0)" ||
        fail "full screen by $keys has no black bar at the top"
    xdotool key "$keys"
    wait_for 30 "$keys did not bring the window back" has_size 800 600
    wait_for 10 "$keys did not write full_screen=0" grep -q '^full_screen=0$' "$GAME/config.ini"
done
grep -q '^res_x=800$' "$GAME/config.ini" || fail "writing full_screen lost res_x from config.ini"

# --- Resized and maximised: the whole picture, scaled, with bars ----------------
geometry
# The game's own pointer at the frame's lower left corner in both pictures.
xdotool mousemove --sync $((GX + 2)) $((GY + GH - 2))
pause_for 1
shot 05-window
convert "$OUT/05-window.png" -crop "${GW}x${GH}+${GX}+${GY}" +repage "$OUT/05-frame.png"
xdotool windowsize "$GAME_WIN" 1100 500
wait_for 30 "the window could not be resized" has_size 1100 500
xdotool mousemove --sync $((GX + 216 + 2)) $((GY + 500 - 2))
pause_for 2
shot 06-resized
# 800 x 600 shown at 500 high is 667 wide, from x = 216.
convert "$OUT/06-resized.png" -crop "667x500+$((GX + 216))+$GY" +repage "$OUT/06-picture.png"
convert "$OUT/05-frame.png" -resize '667x500!' "$OUT/05-frame-small.png"
DIFF=$(compare -metric RMSE "$OUT/05-frame-small.png" "$OUT/06-picture.png" null: 2>&1 || true)
DIFF=$(echo "$DIFF" | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
say "resized window against the frame scaled: RMSE $DIFF"
at_least 0.08 "$DIFF" || fail "the resized window does not show the whole frame scaled (RMSE $DIFF)"
at_least 0.02 "$(brightness 06-resized "200x500+$GX+$GY")" ||
    fail "the resized window has no black bar at the left"

wmctrl -i -r "$GAME_WIN" -b add,maximized_vert,maximized_horz
wait_for 30 "the window could not be maximised" wide_enough
pause_for 2
shot 07-maximised
wmctrl -i -r "$GAME_WIN" -b remove,maximized_vert,maximized_horz

# The window manager's own full screen shows the whole picture too.
wmctrl -i -r "$GAME_WIN" -b add,fullscreen
wait_for 30 "the window manager's full screen did not cover the screen" has_size 1280 1024
pause_for 2
shot 08-wm-full-screen
at_least "$(brightness 08-wm-full-screen 400x400+440+312)" 0.08 ||
    fail "the window manager's full screen shows no picture"
at_least 0.02 "$(brightness 08-wm-full-screen 1280x28+0+0)" ||
    fail "the window manager's full screen shows the picture cut or stretched (no bar at the top)"
wmctrl -i -r "$GAME_WIN" -b remove,fullscreen

# --- Closing ---------------------------------------------------------------------
wmctrl -i -c "$GAME_WIN"
wait_for 30 "the game did not end after its window was closed" bash -c "! kill -0 $GAME_PID"
GAME_STATUS=0
wait "$GAME_PID" || GAME_STATUS=$?
GAME_PID=""
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"
if grep -aqE 'X Error|Segmentation|Aborted|core dumped|terminate called' "$OUT/game.log"; then
    fail "the game reported a crash: $(grep -aE 'X Error|Segmentation|Aborted|terminate' "$OUT/game.log" | head -n3)"
fi

# --- The run replays as it was played ----------------------------------------------
# Focus lost, minimised, full screen and resized: the recording of the run
# replays headless to the same end, pausing where the player turned away.
[ -f "$GAME/last-run.rec" ] || fail "the run left no last-run.rec"
cp "$GAME/last-run.rec" "$OUT/last-run.rec"
REPLAY=$("$DIST/grumlet-sim" --data "$GAME" --replay "$GAME/last-run.rec" 2>&1) ||
    fail "the run does not replay: $REPLAY"
grep -qx "replay matches" <<<"$REPLAY" || fail "no 'replay matches': $REPLAY"
say "the run replays headless and matches"
say "passed; screenshots in $OUT"
