# Shared by the shell tests that drive the real programs on a private X
# server (tests/newuser, tests/replay, tests/install). Sourced; the test
# defines `fail MESSAGE` and sets WORK (its own temporary folder), OUT (where
# logs go) and SCALE (stretches every wait on a slow machine) first.

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds.
wait_for() {
    local limit desc deadline
    limit=$(awk -v s="$1" -v k="$SCALE" 'BEGIN { printf "%d", s * k }')
    desc="$2"
    shift 2
    deadline=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$desc (waited ${limit}s)"
        sleep 0.25
    done
}

pause_for() { sleep "$(awk -v s="$1" -v k="$SCALE" 'BEGIN { print s * k }')"; }

at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# start_x_server SCREEN [PREFIX...]: Xvfb on a free display (SCREEN as
# WxHxDEPTH), started through PREFIX when given (another user); sets
# XVFB_PID and DISPLAY (the caller exports it where its programs need it).
start_x_server() {
    local screen="$1"
    shift
    "$@" Xvfb -displayfd 5 -screen 0 "$screen" -nolisten tcp 5>"$WORK/display" \
        >"$OUT/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_for 30 "Xvfb did not start" test -s "$WORK/display"
    DISPLAY=":$(head -n1 "$WORK/display")"
}

# start_window_manager: openbox on DISPLAY; sets WM_PID.
start_window_manager() {
    openbox >"$OUT/openbox.log" 2>&1 &
    WM_PID=$!
    wait_for 30 "the window manager did not start" wmctrl -m
}

# stop_processes PID...: asks each to end, then ends those still there after
# two seconds.
stop_processes() {
    local pid
    for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
    for pid in "$@"; do
        for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
        kill -9 "$pid" 2>/dev/null || true
    done
}

# start_private_desktop: single-instance locks of the test's own, the real
# sound code without a sound card, no display settings from the caller and no
# standard input; then a 1280 x 1024 X server (DISPLAY exported) with openbox.
start_private_desktop() {
    export XDG_RUNTIME_DIR="$WORK/run"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export ALSOFT_DRIVERS=null
    unset SDL_VIDEODRIVER QT_QPA_PLATFORM WAYLAND_DISPLAY SDL_AUDIODRIVER XAUTHORITY
    exec </dev/null
    start_x_server 1280x1024x24
    export DISPLAY
    start_window_manager
}
