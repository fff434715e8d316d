#!/usr/bin/env bash
# A scripted play that goes wrong must say so loudly: which way-point was
# missed, where the hero was, that he died or that the level was left
# unfinished; a bad script line is refused with its line number.
#
#   failures.sh SIM DIST
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sim=$1
dist=$2
work=$(mktemp -d /tmp/grumlet-play-failures-XXXXXX)
trap 'rm -rf "$work"' EXIT

failed=0
# case NAME EXPECTED-EXIT STDERR-REGEX SCRIPT-TEXT [grumlet-sim options...]
case_() {
    local name=$1 want=$2 regex=$3 text=$4
    shift 4
    printf '%b' "$text" > "$work/$name.input"
    bash "$here/play.sh" "$sim" "$dist" "$work/$name.input" "$@" > "$work/$name.out" 2> "$work/$name.err"
    local got=$?
    if [[ $got -ne $want ]] || ! grep -Eq "$regex" "$work/$name.err"; then
        echo "FAIL $name: exit $got (want $want), stderr:" >&2
        grep -v '^ALSA\|^AL lib' "$work/$name.err" >&2
        failed=$((failed + 1))
    else
        echo "ok   $name: $(grep -m1 'FAILED\|grumlet-sim:' "$work/$name.err")"
    fi
}

# Running right without jumping ends against the first earth block (x 36).
case_ stuck 3 "FAILED: STUCK before way-point 'over-the-block' \(stuck.input line 3\): waited from pass [0-9]+ to pass [0-9]+ for x>=40 \(is 35\.[0-9]+\); hero at x 35\.[0-9]+ .*last way-point 'running' \(stuck.input line 2" \
    "+0 down right\n+0 wait running x>=10\n+0 wait over-the-block x>=40 within 500\n" \
    --level 0 --frames 3000
# The frames run out before the level is finished.
case_ unfinished 3 "FAILED: LEVEL NOT FINISHED at pass 600: GiftsLeft [0-9]+, MissionComplete false; hero at x [0-9.]+ .*last way-point 'running'" \
    "+0 down right\n+0 wait running x>=10\n" \
    --level 0 --frames 600 --expect-complete
# Jumping along until the spikes, then standing in them until the last hit
# point is gone.
case_ died 3 "FAILED: the hero died at pass [0-9]+: hero at x [0-9.]+ .*last way-point 'in-the-spikes'" \
    "+0 down right\n$(for _ in $(seq 20); do printf '+0 down up\\n+5 up up\\n+60 wait hop\\n'; done)+0 wait in-the-spikes x>=134.6 within 3000\n+0 up right\n" \
    --level 0 --frames 6000 --expect-complete

# A condition on something the script cannot look at.
case_ bad-line 2 "bad-line\.input:2: bad condition speed>=3" \
    "+0 down right\n+0 wait fast speed>=3\n" \
    --level 0 --frames 10

[[ $failed -eq 0 ]] || exit 1
echo "all failure reports as expected"
