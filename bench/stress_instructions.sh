#!/usr/bin/env bash
# Instructions of one stress frame (bench_logic's
# BM_PlayFrameLogic_StressLevel_600Frames: 100 enemies, 100 balls, a full
# particle pool, on the fixed clock), counted by callgrind, so that the figure
# does not move with the machine's load. Prints it beside its goal:
#   bench/stress_instructions.sh [build-dir]        (default: build)
# Needs valgrind and a build with the shipped data in <build-dir>/dist.
#
# The game's frames are the same in every run, but the sound library's are
# not: OpenAL mixes on the wall clock, and under callgrind (50 times slower)
# far more sound has played by each frame than in real play, so which sources
# have finished, how often the timed look for finished sources runs, how much
# streamed music it decodes and how long the library waits for its mixer all
# change from run to run. The figure is therefore counted without the OpenAL
# library's own instructions and without that timed look; both are printed
# beside it. What the game does to play a sound (finding it, its volume and
# position, the calls themselves) stays in the figure.
set -euo pipefail

BUILD="${1:-build}"
BENCH="$BUILD/bench/bench_logic"
GOAL=1000000
if [ ! -x "$BENCH" ]; then
    echo "no $BENCH: build first (scripts/build.sh)" >&2
    exit 2
fi
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}" \
    valgrind --tool=callgrind --toggle-collect='*StressFrame*' \
    --compress-strings=no --compress-pos=no --callgrind-out-file="$work/callgrind.out" \
    "$BENCH" --benchmark_filter=StressLevel_600Frames \
    --benchmark_out="$work/bench.json" --benchmark_out_format=json \
    >"$work/bench.txt" 2>"$work/valgrind.txt" || {
        cat "$work/bench.txt" "$work/valgrind.txt" >&2
        exit 1
    }

frames="$(sed -n 's/^ *"iterations": *\([0-9]*\).*/\1/p' "$work/bench.json" | head -n 1)"
check="$(sed -n 's/^ *"world_check": *\([-+.0-9eE]*\).*/\1/p' "$work/bench.json" | head -n 1)"
if [ -z "$frames" ] || [ "$frames" -eq 0 ]; then
    echo "the benchmark ran no frames:" >&2
    cat "$work/bench.txt" >&2
    exit 1
fi

# Call edges of the profile: the cost line after "calls=" is what the call cost
# in all (the callee's instructions and everything it called). The library
# never calls back into the game, so its part is the sum over the calls made
# from outside it; the timed look's part is its calls in, less its own calls
# into the library (counted already).
awk -v frames="$frames" -v goal="$GOAL" -v check="$check" '
    /^summary:/ { total = $2; next }
    /^ob=/ { ob = substr($0, 4); next }
    /^fn=/ { fn = substr($0, 4); next }
    /^cob=/ { cob = substr($0, 5); next }
    /^cfn=/ { cfn = substr($0, 5); next }
    /^calls=/ { incall = 1; next }
    /^[0-9+*-]/ {
        if (!incall) next
        incall = 0
        callee = (cob != "") ? cob : ob
        cob = ""
        intoLibrary = (callee ~ /libopenal/) && (ob !~ /libopenal/)
        if (intoLibrary) library += $2
        if (cfn ~ /OpenAlSquall::ReclaimFinished/ && fn !~ /OpenAlSquall::ReclaimFinished/) reclaim += $2
        if (fn ~ /OpenAlSquall::ReclaimFinished/ && intoLibrary) reclaimLibrary += $2
    }
    END {
        if (total == 0) { print "no instructions counted in StressFrame" > "/dev/stderr"; exit 1 }
        net = total - library - (reclaim - reclaimLibrary)
        perFrame = net / frames
        printf "stress frame: %.0f instructions a frame (goal <= %.1f M): %s\n", perFrame, goal / 1e6,
               perFrame <= goal ? "met" : "NOT met"
        printf "  counted in %d frames; left out: OpenAL library %.0f a frame, timed look for finished sources %.0f a frame (wall-clock driven)\n",
               frames, library / frames, (reclaim - reclaimLibrary) / frames
        printf "  everything in the frame: %.0f a frame; world_check %.0f\n", total / frames, check + 0
    }' "$work/callgrind.out"
