#!/usr/bin/env bash
# The installed game as a player who is not root meets it:
#   cmake --install into a fresh prefix, which is then made read-only ->
#   the settings window (bin/tamblewick-settings) starts, its start button
#   writes the player's config.ini under $XDG_CONFIG_HOME and starts the
#   installed game (bin/tamblewick), which reads its data from share/tamblewick
#   and writes its log under ~/.local/state; both windows carry the icon ->
#   the game started again plays level 0 from the menus, the pause menu
#   restarts the level (a life lost), and the profile is saved under
#   ~/.local/share -> a third start reads that profile back -> a portable
#   game folder the player cannot write to keeps the player's files in the
#   same folders. Nothing is ever written into the prefix or the folder.
#
# Usage: run.sh BUILD_FOLDER [OUTPUT_FOLDER]
#   BUILD_FOLDER   a finished build (build/); it is installed from, never changed
#   OUTPUT_FOLDER  where the logs and screenshots of a failure go
#
# Run as root (as CI does), the player is a user id no account has, with a
# home folder of its own; run as another user, that user is the player.
# Needs Xvfb, xdotool, xprop, ImageMagick and setpriv (scripts/install-deps.sh
# installs them); without them the test is skipped (status 77).
set -euo pipefail

BUILD="${1:?usage: run.sh BUILD_FOLDER [OUTPUT_FOLDER]}"
BUILD="$(cd "$BUILD" && pwd)"
OUT="${2:-}"
SCALE="${INSTALL_TEST_TIMEOUT_SCALE:-1}"    # stretches every wait on a slow machine

for tool in Xvfb xdotool xprop import cmake setpriv od; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "install-test: '$tool' is missing; run scripts/install-deps.sh" >&2
        exit 77
    fi
done

WORK="$(mktemp -d "${TMPDIR:-/tmp}/install-test.XXXXXX")"
chmod 755 "$WORK"
[ -n "$OUT" ] || OUT="$WORK/out"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
rm -f "$OUT"/*.png "$OUT"/*.log

PREFIX="$WORK/prefix"
PLAYER_HOME="$WORK/home"
CONFIG_HOME="$PLAYER_HOME/settings"          # set through XDG_CONFIG_HOME
DATA_HOME="$PLAYER_HOME/.local/share"        # the defaults of the other two
STATE_HOME="$PLAYER_HOME/.local/state"
LOG="$STATE_HOME/tamblewick/debug.log"
PROFILE="$DATA_HOME/tamblewick/profiles/profile0/profile.rdf"
XVFB_PID="" LAUNCHER_PID="" GAME_PID=""

say() { echo "install-test: $*"; }

cleanup() {
    local status=$?
    stop_processes $GAME_PID $LAUNCHER_PID $XVFB_PID
    [ -f "$LOG" ] && cp "$LOG" "$OUT/debug.log"
    chmod -R u+w "$WORK" 2>/dev/null || true
    if [ "$status" -ne 0 ]; then
        echo "install-test: FAILED; logs and screenshots in $OUT" >&2
        [ "$OUT" = "$WORK/out" ] && { mkdir -p /tmp/install-test-failed; cp -r "$OUT"/. /tmp/install-test-failed/; }
    fi
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "install-test: FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && shot failure
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"

# --- Install, then make the prefix read-only ----------------------------------
say "installing into $PREFIX"
cmake --install "$BUILD" --prefix "$PREFIX" >"$OUT/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n5 "$OUT/install.log")"
ID=$(basename "$(ls "$PREFIX"/share/applications/*.desktop)" .desktop)
for f in bin/tamblewick bin/tamblewick-settings share/tamblewick/config.ini \
         share/tamblewick/launcher.png share/tamblewick/gfx share/tamblewick/lvl \
         share/tamblewick/sfx share/tamblewick/splash share/man/man6/tamblewick.6 \
         "share/metainfo/$ID.metainfo.xml" share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/"$ID.png"; do
    [ -e "$PREFIX/$f" ] || fail "the install has no $f"
done
EXTRA=$(find "$PREFIX" -type f -perm -u+x ! -path "$PREFIX/bin/tamblewick" \
         ! -path "$PREFIX/bin/tamblewick-settings" -print)
[ -z "$EXTRA" ] || fail "other programs were installed: $EXTRA"
chmod -R a-w "$PREFIX"
( cd "$PREFIX" && find . -printf '%p %s %T@ %m\n' | sort ) >"$WORK/prefix.before"

# A portable game folder the player cannot write to: the programs copied
# (they find their folder through their own path), the data linked.
PORTABLE="$WORK/portable"
mkdir "$PORTABLE"
cp "$BUILD/dist/grumlet" "$BUILD/dist/config.ini" "$PORTABLE/"
for d in gfx lvl sfx splash icons; do ln -s "$BUILD/dist/$d" "$PORTABLE/$d"; done
chmod -R a-w "$PORTABLE"

# --- The player ----------------------------------------------------------------
RUN_AS=()
if [ "$(id -u)" -eq 0 ]; then
    PLAYER_ID=""
    for uid in $(seq 23071 23171); do
        if ! getent passwd "$uid" >/dev/null && ! getent group "$uid" >/dev/null; then
            PLAYER_ID=$uid
            break
        fi
    done
    [ -n "$PLAYER_ID" ] || fail "no free user id for the player"
    RUN_AS=(setpriv --reuid="$PLAYER_ID" --regid="$PLAYER_ID" --clear-groups --)
else
    PLAYER_ID=$(id -u)
fi
mkdir -p "$PLAYER_HOME" "$WORK/run"
chmod 700 "$PLAYER_HOME" "$WORK/run"
[ "$(id -u)" -eq 0 ] && chown "$PLAYER_ID:$PLAYER_ID" "$PLAYER_HOME" "$WORK/run"
say "the player is user id $PLAYER_ID"

# The player's environment: nothing of this script's but what is set here.
player_env() {
    AS_PLAYER=("${RUN_AS[@]}" env -i -C "$PLAYER_HOME" PATH=/usr/bin:/bin HOME="$PLAYER_HOME"
               XDG_CONFIG_HOME="$CONFIG_HOME" XDG_RUNTIME_DIR="$WORK/run" DISPLAY="${DISPLAY:-}"
               ALSOFT_DRIVERS=null LANG=C.UTF-8)
}
player_env
as_player() { "${AS_PLAYER[@]}" "$@"; }

# --- A private X server of the player's ---------------------------------------
exec </dev/null
# The folder of X's sockets, as root would make it for any X server.
[ "$(id -u)" -eq 0 ] && { mkdir -p /tmp/.X11-unix; chmod 1777 /tmp/.X11-unix; }
start_x_server 800x600x24 "${AS_PLAYER[@]}"
player_env
say "X server $DISPLAY"

x() { as_player "$@"; }
# Written by this script: the player may not write into OUT.
shot() { as_player import -window root png:- >"$OUT/$1.png" 2>/dev/null || true; }
click_at() {
    x xdotool mousemove --sync "$1" "$2"
    sleep 0.2
    x xdotool mousedown 1
    sleep 0.3
    x xdotool mouseup 1
}
log_has() { grep -aqF -- "$1" "$LOG"; }
first_log_line() { head -n1 "$LOG" 2>/dev/null; }
# The window titled Tamblewick whose process is not the launcher's.
find_game_window() {
    local id
    for id in $(x xdotool search --onlyvisible --name '^Tamblewick$' 2>/dev/null); do
        [ "$(x xdotool getwindowpid "$id" 2>/dev/null)" != "$LAUNCHER_PID" ] && { echo "$id"; return 0; }
    done
    return 1
}
has_icon() { x xprop -id "$1" _NET_WM_ICON | head -n1 | grep -q 'Icon ('; }
stop_game() {
    kill -TERM "$GAME_PID"
    wait_for 30 "the game did not end on SIGTERM" bash -c "! kill -0 $GAME_PID"
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
}

# --- The settings window writes the player's config.ini and starts the game ----
"${AS_PLAYER[@]}" "$PREFIX/bin/tamblewick-settings" >"$OUT/launcher.log" 2>&1 &
LAUNCHER_PID=$!
wait_for 30 "the settings window did not appear" \
    x xdotool search --onlyvisible --name '^Velmora Games Launcher$'
LAUNCHER_WIN=$(x xdotool search --onlyvisible --name '^Velmora Games Launcher$' | head -n1)
[ "$(readlink "/proc/$LAUNCHER_PID/exe")" = "$PREFIX/bin/tamblewick-settings" ] ||
    fail "the window is not the installed settings window's"
wait_for 10 "the settings window has no icon" has_icon "$LAUNCHER_WIN"
eval "$(x xdotool getwindowgeometry --shell "$LAUNCHER_WIN")"
shot 01-settings
say "settings window at $X,$Y; ticking full screen and pressing its start button"
click_at $((X + 255)) $((Y + 211))     # the full-screen check box (the shipped file asks for a window)
click_at $((X + 161)) $((Y + 264))

OWN_CONFIG="$CONFIG_HOME/tamblewick/config.ini"
wait_for 30 "the start button wrote no $OWN_CONFIG" test -f "$OWN_CONFIG"
wait_for 10 "the player's config.ini lacks full_screen=1" grep -q '^full_screen=1' "$OWN_CONFIG"
grep -q '^res_x=[1-9]' "$OWN_CONFIG" || fail "the player's config.ini holds no display mode"
grep -q '^log=1' "$OWN_CONFIG" || fail "the shipped keys were not kept in the player's config.ini"
[ "$(stat -c %a "$CONFIG_HOME")" = 700 ] || fail "the new settings folder is not private"

wait_for 60 "the settings window did not start the game" find_game_window
GAME_WIN=$(find_game_window)
GAME_PID=$(x xdotool getwindowpid "$GAME_WIN")
[ "$(readlink "/proc/$GAME_PID/exe")" = "$PREFIX/bin/tamblewick" ] ||
    fail "the settings window did not start the installed game"
wait_for 60 "the game wrote no log in the player's state folder" log_has "game dir = $PREFIX/share/tamblewick/"
EXPECTED_FIRST="files: settings $OWN_CONFIG, profile $PROFILE"
[ "$(first_log_line)" = "$EXPECTED_FIRST" ] ||
    fail "the log's first line is '$(first_log_line)', not '$EXPECTED_FIRST'"
wait_for 10 "the game window has no icon" has_icon "$GAME_WIN"
shot 02-game-from-settings
say "the installed game runs from the settings window; ending both"
stop_game
kill -TERM "$LAUNCHER_PID"
wait_for 30 "the settings window did not end" bash -c "! kill -0 $LAUNCHER_PID"
LAUNCHER_PID=""

# --- A life lost saves the profile in the player's data folder ----------------
as_player sed -i 's/^intro=.*/intro=0/' "$OWN_CONFIG"
as_player rm -f "$LOG"
"${AS_PLAYER[@]}" "$PREFIX/bin/tamblewick" >"$OUT/game.log" 2>&1 &
GAME_PID=$!
wait_for 60 "the game did not start again" log_has "game dir = "
wait_for 30 "the game window did not appear" find_game_window
GAME_WIN=$(find_game_window)
eval "$(x xdotool getwindowgeometry --shell "$GAME_WIN")"
GX=$X GY=$Y GW=$WIDTH GH=$HEIGHT
# Fractions of the game's 2D screen: the largest 5:4 rectangle centred in the
# window (an 800 x 600 window shows it 750 wide, from x = 25).
gx() { awk -v o="$GX" -v w="$GW" -v h="$GH" -v f="$1" \
    'BEGIN { s = w * 4 > h * 5 ? h * 5 / 4 : w; printf "%d", o + (w - s) / 2 + f * s + 0.5 }'; }
gy() { awk -v o="$GY" -v w="$GW" -v h="$GH" -v f="$1" \
    'BEGIN { s = w * 4 > h * 5 ? h : w * 4 / 5; printf "%d", o + (h - s) / 2 + f * s + 0.5 }'; }
pause_for 2
shot 03-menu
click_at "$(gx "$(awk 'BEGIN { print 1 / 1.18 }')")" "$(gy "$(awk 'BEGIN { print 1 / 1.2 }')")"
wait_for 30 "the main menu did not start a new game" log_has "laduje splash z splash/intro2_"
pause_for 2
click_at "$(gx 0.5)" "$(gy 0.5)"
wait_for 30 "a click did not end the first story picture" log_has "laduje splash z splash/intro3_"
pause_for 2
click_at "$(gx 0.5)" "$(gy 0.5)"
wait_for 30 "a click did not end the second story picture" \
    bash -c "[ \$(grep -acF 'SPLASH :: Unloaded' '$LOG') -ge 2 ]"
pause_for 2
click_at "$(gx 0.9)" "$(gy "$(awk 'BEGIN { print 1 - 1 / 6 }')")"
wait_for 90 "the world map did not load level 0" log_has "Koniec ładowania :0"
pause_for 4
shot 04-level
[ ! -e "$PROFILE" ] || fail "a profile was saved before any level ended"
x xdotool keydown Escape
sleep 0.3
x xdotool keyup Escape
pause_for 2
shot 05-pause
# The pause menu's second item restarts the level, which saves the profile
# as a lost life does.
click_at "$(gx 0.5)" "$(awk -v o="$GY" -v h="$GH" 'BEGIN { printf "%d", o + h / 2 + 60 * h / 1024 + 0.5 }')"
wait_for 60 "restarting the level saved no profile in $DATA_HOME" test -s "$PROFILE"
[ "$(stat -c %s "$PROFILE")" = 32 ] || fail "the profile is not 32 bytes"
LIVES=$(od -An -tu1 -j20 -N1 "$PROFILE" | tr -d ' ')
[ "$LIVES" = 5 ] || fail "the saved profile holds $LIVES lives, not the 5 of a new game"
say "profile saved with $LIVES lives; ending the game"
stop_game

# --- The next start reads it back ----------------------------------------------
as_player rm -f "$LOG"
"${AS_PLAYER[@]}" "$PREFIX/bin/tamblewick" >>"$OUT/game.log" 2>&1 &
GAME_PID=$!
wait_for 60 "the next start did not read the saved profile" log_has "profile read: $PROFILE"
stop_game

# --- A portable folder the player cannot write to ------------------------------
as_player rm -f "$LOG"
"${AS_PLAYER[@]}" "$PORTABLE/grumlet" >>"$OUT/game.log" 2>&1 &
GAME_PID=$!
wait_for 60 "the read-only portable game wrote no log in the player's state folder" \
    log_has "game dir = $PORTABLE/"
EXPECTED_FIRST="files: settings $OWN_CONFIG, profile $PROFILE"
[ "$(first_log_line)" = "$EXPECTED_FIRST" ] ||
    fail "the portable game's first log line is '$(first_log_line)', not '$EXPECTED_FIRST'"
wait_for 60 "the portable game did not read the player's profile" log_has "profile read: $PROFILE"
stop_game

# --- Nothing was written where the game is ------------------------------------
( cd "$PREFIX" && find . -printf '%p %s %T@ %m\n' | sort ) >"$WORK/prefix.after"
diff "$WORK/prefix.before" "$WORK/prefix.after" >"$OUT/prefix.diff" ||
    fail "the prefix changed: $(head -n5 "$OUT/prefix.diff")"
[ "$(find "$PORTABLE" -mindepth 1 | wc -l)" = 7 ] || fail "files appeared in the portable folder"
if grep -aqE 'Segmentation|Aborted|core dumped|terminate called|cannot write' "$OUT/game.log" "$OUT/launcher.log"; then
    fail "a program reported a fault: $(grep -ahE 'Segmentation|Aborted|core dumped|terminate called|cannot write' "$OUT/game.log" "$OUT/launcher.log" | head -n3)"
fi
say "passed"
