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
