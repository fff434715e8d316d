#!/usr/bin/env bash
# Re-runs every scripted play-through in scenarios/ with grumlet-sim and
# compares its per-pass trace and its debug.log with the recorded ones in
# expected/, byte for byte. With --update it records them anew instead.
#
#   compare.sh [--update] SIM DIST
#
# SIM is the grumlet-sim program, DIST a built game folder. Each scenario is an
# input script whose first line is "# args: ..." (the sim's options besides
# --data, --input and --trace). Each run gets a game folder of its own that
# shares DIST's data but has its own config.ini, log and profiles.
set -euo pipefail

update=0
if [[ "${1:-}" == "--update" ]]; then
    update=1
    shift
fi
if [[ $# -ne 2 ]]; then
    echo "usage: $0 [--update] SIM DIST" >&2
    exit 2
fi
sim=$(realpath "$1")
dist=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/grumlet-refactor-XXXXXX)
trap 'rm -rf "$work"' EXIT

export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

failed=0
count=0
for script in "$here"/scenarios/*.in; do
    name=$(basename "$script" .in)
    args=$(sed -n '1s/^# args://p' "$script")
    game="$work/$name"
    mkdir -p "$game"
    for entry in "$dist"/*/; do
        ln -s "${entry%/}" "$game/$(basename "$entry")"
    done
    # The shipped settings with the log switched on, in Polish as recorded
    # (without lang the game would follow the locale of whoever runs this).
    grep -v '^log=\|^lang=' "$dist/config.ini" |
        sed 's/^\[setup\]$/[setup]\nlog=1\nlang=pl/' > "$game/config.ini"
    # shellcheck disable=SC2086
    if ! "$sim" --data "$game" --input "$script" --trace "$game/trace.jsonl" $args \
        > "$game/summary.json" 2> "$game/stderr.txt"; then
        echo "FAIL $name: grumlet-sim failed" >&2
        cat "$game/stderr.txt" >&2
        failed=$((failed + 1))
        continue
    fi
    count=$((count + 1))
    # The log names the game folder, which differs from run to run (the sound
    # manager writes it in lower case).
    sed "s|$game/|GAMEDIR/|gI" "$game/debug.log" > "$game/debug.txt"
    if [[ $update -eq 1 ]]; then
        cp "$game/trace.jsonl" "$here/expected/$name.jsonl"
        cp "$game/debug.txt" "$here/expected/$name.log"
        echo "recorded $name ($(wc -l < "$game/trace.jsonl") passes)"
        continue
    fi
    for kind in jsonl log; do
        got="$game/trace.jsonl"
        [[ $kind == log ]] && got="$game/debug.txt"
        if ! cmp -s "$here/expected/$name.$kind" "$got"; then
            echo "FAIL $name: $kind differs from expected/$name.$kind; first differences:" >&2
            diff "$here/expected/$name.$kind" "$got" | head -n 8 >&2 || true
            failed=$((failed + 1))
        fi
    done
done
if [[ $count -eq 0 && $failed -eq 0 ]]; then
    echo "no scenarios found in $here/scenarios" >&2
    exit 1
fi
if [[ $failed -ne 0 ]]; then
    echo "$failed difference(s); if the change of behaviour is intended, run tests/refactor/update.sh" >&2
    exit 1
fi
echo "all $count scenario(s) identical"
